#include "ui/btn.h"

#include "context/const.h"
#include "runtime/sounds.h"
#include "ui/pointer_handler.h"

Btn::Btn(platform::NodePtr _container, std::function<void()> _onClick)
    : container(std::move(_container)), onClick(std::move(_onClick)) {
    auto* h = container->addComponent<PointerHandler>();
    handler_ = std::static_pointer_cast<PointerHandler>(h->shared_from_this());
    h->onPointerDown = [this] { pointerDown(); };
    h->onPointerUp = [this] { pointerUp(); };
    h->onClick = [this] { click(); };
}

Btn::~Btn() {
    // The node may outlive the button: it must not call back into it.
    if (auto h = handler_.lock()) {
        h->onPointerDown = nullptr;
        h->onPointerUp = nullptr;
        h->onClick = nullptr;
    }
    if (tween && Const::tweens) Const::tweens->clear(tween);
}

void Btn::pointerDown() {
    if (!enabled || !interactable || !Const::tweens) return;
    if (tween) {
        Const::tweens->clear(tween);
    } else {
        // Only a press from rest records the rest scale, so quick presses never
        // make the button grow step by step.
        const platform::Vec3 s = container->localScale();
        scaleX0 = s.x;
        scaleY0 = s.y;
    }
    tween = Const::tweens->to(container, 0.3f, "scaleX", scaleX0 * 1.2f, "scaleY", scaleY0 * 1.2f, {},
                              Eases::CubicOut);
}

void Btn::pointerUp() {
    if (!enabled || !interactable) return;
    Sounds::playFX("点击");
    if (!tween || !Const::tweens) return;
    Const::tweens->clear(tween);
    tween = Const::tweens->to(container, 0.2f, "scaleX", scaleX0, "scaleY", scaleY0, [this] { tween = nullptr; },
                              Eases::CubicOut);
}

void Btn::tap() {
    if (!enabled) return;
    if (interactable) Sounds::playFX("点击");
    click();
}

void Btn::click() {
    if (!enabled || !onClick) return;
    const std::function<void()> f = onClick;  // the click may replace onClick
    f();
}
