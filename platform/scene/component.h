#pragma once
// Components attach to scene nodes. Behaviours are components that the scene
// starts once and then calls every frame while their node is live (active, with all
// its ancestors active, and in the scene).
#include <memory>

#include "platform/scene/members.h"

namespace platform {

class Node;

class Component : public HasFloatMembers, public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    ~Component() override = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The node this component is attached to; null once that node is gone.
    Node* node() const { return node_; }
    std::shared_ptr<Node> nodePtr() const;
    bool destroyed() const { return destroyed_; }
    // Detaches and destroys this component; its node stays.
    void destroy();

protected:
    // Called once when the component is attached to its node.
    virtual void onAttach() {}
    // Called once when the component or its node is destroyed.
    virtual void onDestroy() {}

private:
    friend class Node;
    Node* node_ = nullptr;
    bool destroyed_ = false;
};

class Behaviour : public Component {
public:
    bool enabled = true;
    // Called once, before the first update, the first frame the behaviour is live.
    virtual void start() {}
    // Called every frame while live.
    virtual void update() {}
    // Live: enabled, attached to a node that is active in the hierarchy and in the scene.
    bool isLive() const;

protected:
    void onAttach() override;

private:
    friend class Scene;
    bool started_ = false;
};

}  // namespace platform
