#include "board/coin_return.h"

#include <stdexcept>

#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"

using platform::Rigidbody;
using platform::Vec3;

namespace {

constexpr Vec3 kOutSpeed{0, 0, -0.8f};  // out of the mouth, towards the player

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
    n.setLocalPosition(mouth->localPosition());
    n.setLocalEulerAngles({0, platform::Random::range(0.f, 360.f), 0});
    n.setActive(true);
    rb.setVelocity(kOutSpeed);
    rb.setAngularVelocity({0, 0, 0});
}

void CoinReturn::clear() {
    queue_.clear();
}
