#pragma once
// PointerHandler: turns the UI event system's pointer events on one UI node into
// three callbacks without arguments.
#include <functional>

#include "platform/scene/component.h"
#include "platform/scene/pointer.h"

namespace ui_detail {
// Receives the event system's calls under the interface names, so that the
// handler's own callback fields can carry the names the game uses.
class PointerEvents : public platform::Component,
                      public platform::PointerDownHandler,
                      public platform::PointerUpHandler,
                      public platform::PointerClickHandler {
public:
    void onPointerDown(const platform::PointerEvent&) final { down(); }
    void onPointerUp(const platform::PointerEvent&) final { up(); }
    void onPointerClick(const platform::PointerEvent&) final { click(); }

protected:
    virtual void down() = 0;
    virtual void up() = 0;
    virtual void click() = 0;
};
}  // namespace ui_detail

class PointerHandler : public ui_detail::PointerEvents {
public:
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;
    std::function<void()> onClick;

private:
    // A callback may replace itself or the others while it runs: call a copy.
    void down() override { call(onPointerDown); }
    void up() override { call(onPointerUp); }
    void click() override { call(onClick); }
    static void call(const std::function<void()>& f) {
        if (f) {
            const std::function<void()> copy = f;
            copy();
        }
    }
};
