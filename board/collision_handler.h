#pragma once
// CollisionHandler: hands the start of every collision on its node's body to a
// callback, with the other body's node. The board puts one on the back wall and
// on every role's body.
#include <functional>
#include <memory>

#include "platform/physics/collision_listener.h"
#include "platform/scene/component.h"
#include "platform/scene/node.h"

class CollisionHandler : public platform::Component, public platform::CollisionListener {
public:
    std::function<void(const platform::NodePtr& other)> onCollision;

    void onCollisionBegin(const std::shared_ptr<platform::Node>& other) override {
        if (!onCollision || !other) return;
        // The callback may replace itself or destroy this handler: call a copy.
        const auto f = onCollision;
        f(other);
    }
};
