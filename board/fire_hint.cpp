/*
 * Runs the hint on two flags: armed_ lets idle frames count, and shown_ tells whether there is
 * anything to fade. arm() resets both, step() shows the hint after enough idle frames or disarms
 * it on a press, and hide() restores the resting state.
 */
#include "board/fire_hint.h"

#include <stdexcept>

#include "runtime/eases.h"
#include "runtime/tweens.h"
#include "ui/ui_nodes.h"

FireHint::FireHint(platform::NodePtr _node, Tweens* tweens) : node(std::move(_node)), tweens_(tweens) {
    group_ = node->getComponent<platform::CanvasGroup>();
    if (!group_) throw std::runtime_error("the game page's hint has no CanvasGroup");
    ring_ = ui_nodes::required(node, "ring");
    hand_ = ui_nodes::required(node, "hand");
    // Read before hide(), which writes this height back to the hand.
    handY_ = hand_->localPosition().y;
    hide();
}

void FireHint::arm() {
    hide();
    armed_ = true;
    idle_ = 0;
}

void FireHint::step(bool pressed) {
    if (!armed_) return;
    if (pressed) {
        armed_ = false;
        fadeOut();
        return;
    }
    // Testing for equality calls show() on frame 180 only, although the count runs on.
    if (++idle_ == kIdleFrames) show();
}

void FireHint::show() {
    shown_ = true;
    node->setActive(true);
    tweens_->clear(group_);
    tweens_->fromTo(group_, kFade, "alpha", 0.f, 1.f);
    // The fingertip presses on the ring, which spreads and fades as a tap does.
    tweens_->clear(hand_);
    tweens_->pingpong(hand_, 0.45f, "y", handY_ - 12.f, handY_, Eases::SineInOut);
    tweens_->clear(ring_);
    tweens_->repeat(ring_, 0.9f, "scaleX", 0.5f, 1.4f, "scaleY", 0.5f, 1.4f, "alpha", 1.f, 0.f, Eases::CubicOut);
}

void FireHint::fadeOut() {
    // A press before the hint has appeared only disarms it.
    if (!shown_) return;
    shown_ = false;
    tweens_->clear(group_);
    tweens_->to(group_, kFade, "alpha", 0.f, [this] { hide(); });
}

void FireHint::hide() {
    shown_ = false;
    tweens_->clear(group_);
    tweens_->clear(hand_);
    tweens_->clear(ring_);
    group_->alpha = 0.f;
    hand_->setLocalPosition({hand_->localPosition().x, handY_, hand_->localPosition().z});
    node->setActive(false);
}
