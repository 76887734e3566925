#pragma once
// Components that want to hear when their body starts touching another one
// implement this interface. After each physics frame the engine calls
// onCollisionBegin, on the main thread, on every such component of the node that
// carries the body (the node with the Rigidbody, or the node of a static collider),
// with the node of the other body. A pair that keeps touching is reported once;
// it is reported again after it has separated and touches anew. What a body
// already lies against when it enters the world, or when it starts listening,
// is not reported: it did not start touching.
#include <memory>

namespace platform {

class Node;

class CollisionListener {
public:
    virtual ~CollisionListener() = default;
    virtual void onCollisionBegin(const std::shared_ptr<Node>& other) = 0;
};

}  // namespace platform
