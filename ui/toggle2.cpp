/*
 * The active flag of _on is the switch's only state: click() reads it, inverts it and writes it
 * back before calling onToggle.
 */
#include "ui/toggle2.h"

#include "platform/core/log.h"
#include "runtime/sounds.h"
#include "ui/pointer_handler.h"

Toggle2::Toggle2(platform::NodePtr container, std::function<void()> _onToggle) : onToggle(std::move(_onToggle)) {
    _on = container->find("_on");
    _off = container->find("_off");
    if (!_on) platform::Log::error("Toggle2 木有 _on：" + container->path() + "\n");
    toggle(true);
    auto* h = container->addComponent<PointerHandler>();
    handler_ = std::static_pointer_cast<PointerHandler>(h->shared_from_this());
    h->onClick = [this] { click(); };
}

Toggle2::~Toggle2() {
    // The click lambda holds a raw this, so it must go if the handler outlives the switch.
    if (auto h = handler_.lock()) h->onClick = nullptr;
}

bool Toggle2::toggle() const { return _on && _on->activeSelf(); }

void Toggle2::toggle(bool on) {
    if (_on) _on->setActive(on);
    if (_off) _off->setActive(!on);
}

void Toggle2::click() {
    Sounds::playFX("点击");
    toggle(!toggle());
    if (onToggle) {
        // Running a copy lets the callback reassign onToggle without destroying the function being
        // run.
        const std::function<void()> f = onToggle;
        f();
    }
}
