#pragma once
// The active scene: its root nodes in order, the behaviours to start and update,
// and tasks deferred to the next frame.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"

namespace platform {

class Scene {
public:
    static Scene& current();

    // Adds a parentless node at the end of the roots (a no-op if it is one already).
    void addRoot(const NodePtr& node);
    const std::vector<NodePtr>& roots() const { return roots_; }
    NodePtr findRoot(std::string_view name) const;  // the last root of that name

    // Starts new live behaviours, then updates every live behaviour once, in the
    // order in which they were attached. Behaviours attached during the walk take
    // part in the same walk.
    void updateBehaviours();
    // Runs the tasks deferred with runNextFrame before this call.
    void runDeferred();
    void runNextFrame(std::function<void()> task);

    // Destroys every root and forgets everything (tests start from an empty scene).
    void clear();

    size_t behaviourCount() const { return behaviours_.size(); }

private:
    friend class Node;
    friend class Behaviour;
    void removeRoot(Node* node);
    void registerBehaviour(const std::shared_ptr<Behaviour>& b) { behaviours_.push_back(b); }

    std::vector<NodePtr> roots_;
    std::vector<std::weak_ptr<Behaviour>> behaviours_;
    std::vector<std::function<void()>> deferred_, running_;
};

}  // namespace platform
