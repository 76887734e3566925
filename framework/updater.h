#pragma once
// A behaviour that gives any node its own per-frame callback; it runs only while
// the node is live.
#include <functional>

#include "platform/scene/component.h"

class Updater : public platform::Behaviour {
public:
    std::function<void()> onUpdate;
    void update() override {
        if (onUpdate) onUpdate();
    }
};
