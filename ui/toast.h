#pragma once
// Toast: a short floating message. show() fades it in, floats it up from -50 to
// 50 over one second and fades it out; a new message replaces the one on screen
// at once.
#include <string>

#include "platform/math/vec.h"
#include "platform/scene/canvas.h"
#include "platform/scene/node.h"

class Txt;

class Toast {
public:
    explicit Toast(platform::NodePtr _container);

    platform::CanvasGroup* container = nullptr;
    platform::NodePtr bg;
    Txt* txt = nullptr;
    platform::Vec2 minSize;

    void show(const std::string& msg);
};
