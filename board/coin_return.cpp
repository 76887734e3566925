#include "board/coin_return.h"

#include <stdexcept>

#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"

using platform::Rigidbody;
using platform::Vec3;

namespace {

// Out of the mouth towards the player, each item a little differently, so that
// what comes out of one mouth fans out over the blocks instead of piling up in
// towers at one spot: the speed forwards and sideways, where across the opening,
// and a slight tilt.
constexpr float kOutSpeedMin = 0.5f, kOutSpeedMax = 1.8f;
constexpr float kSideSpeed = 0.6f;
constexpr float kAcrossOpening = 0.03f;  // the opening is 0.5 wide, a coin 0.44
constexpr float kTiltDegrees = 10.f;

}  // namespace

CoinReturn::CoinReturn(const platform::NodePtr& intake, std::vector<platform::NodePtr> mouths)
    : mouths_(std::move(mouths)) {
    if (!intake || mouths_.empty()) throw std::runtime_error("the return chute needs its intake and a mouth");
    const Vec3 c = intake->localPosition(), half = intake->localScale() * 0.5f;
    lo_ = c - half;
    hi_ = c + half;
}

bool CoinReturn::inIntake(Vec3 p) const {
    return p.x > lo_.x && p.x < hi_.x && p.y > lo_.y && p.y < hi_.y && p.z > lo_.z && p.z < hi_.z;
}

void CoinReturn::takeIn(const std::vector<std::shared_ptr<Rigidbody>>& items) {
    for (const std::shared_ptr<Rigidbody>& rb : items) {
        platform::Node* n = rb->node();
        if (!n || n->destroyed() || !n->activeSelf() || !inIntake(n->localPosition())) continue;
        // Out of the world until its turn: a hidden node has no body.
        n->setActive(false);
        queue_.push_back({rb, steps_ + kTransit});
    }
}

void CoinReturn::step(const std::vector<std::shared_ptr<Rigidbody>>& items) {
    takeIn(items);
    while (!queue_.empty() && queue_.front().due <= steps_ && nextOut_ <= steps_) {
        std::shared_ptr<Rigidbody> rb = queue_.front().item.lock();
        queue_.pop_front();
        platform::Node* n = rb ? rb->node() : nullptr;
        if (!n || n->destroyed()) continue;  // destroyed while it waited
        release(*rb);
        nextOut_ = steps_ + kInterval;
    }
    ++steps_;
}

void CoinReturn::release(Rigidbody& rb) {
    platform::Node& n = *rb.node();
    const platform::NodePtr& mouth = mouths_[nextMouth_];
    nextMouth_ = (nextMouth_ + 1) % mouths_.size();
    using platform::Random;
    const float across = Random::range(-kAcrossOpening, kAcrossOpening);
    const float yaw = Random::range(0.f, 360.f);
    const float tiltX = Random::range(-kTiltDegrees, kTiltDegrees), tiltZ = Random::range(-kTiltDegrees, kTiltDegrees);
    const Vec3 speed{Random::range(-kSideSpeed, kSideSpeed), 0, -Random::range(kOutSpeedMin, kOutSpeedMax)};
    n.setLocalPosition(mouth->localPosition() + Vec3{across, 0, 0});
    n.setLocalEulerAngles({tiltX < 0 ? tiltX + 360.f : tiltX, yaw, tiltZ < 0 ? tiltZ + 360.f : tiltZ});
    n.setActive(true);
    rb.setVelocity(speed);
    rb.setAngularVelocity({0, 0, 0});
}

void CoinReturn::clear() {
    queue_.clear();
}
