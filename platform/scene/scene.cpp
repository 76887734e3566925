/*
 * Keeps the scene's root list and drives its per-frame work. Roots are owned here, while
 * behaviours are held weakly and dropped from the list once they are gone or destroyed. Deferred
 * tasks wait in a second list, so that running them and queueing new ones do not interfere.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace platform {

Scene& Scene::current() {
    static Scene scene;
    return scene;
}

void Scene::addRoot(const NodePtr& node) {
    if (!node || node->parent_ || node->sceneRoot_) return;
    node->sceneRoot_ = true;
    roots_.push_back(node);
}

void Scene::removeRoot(Node* node) {
    // The flag is cleared first because the erase below may release the last reference to the
    // node.
    node->sceneRoot_ = false;
    auto it = std::find_if(roots_.begin(), roots_.end(), [node](const NodePtr& p) { return p.get() == node; });
    if (it != roots_.end()) roots_.erase(it);
}

NodePtr Scene::findRoot(std::string_view name) const {
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it)
        if ((*it)->name() == name) return *it;
    return nullptr;
}

void Scene::updateBehaviours() {
    bool sweep = false;
    // The length is read again before every slot: behaviours attached by an update
    // are started and updated in the same walk.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        // The strong reference keeps the behaviour alive while its own code runs.
        std::shared_ptr<Behaviour> b = behaviours_[i].lock();
        if (!b || b->destroyed()) {
            sweep = true;
            continue;
        }
        if (!b->isLive()) continue;
        // A failing behaviour is logged and the frame goes on, as the engine's
        // contract with the game is.
        try {
            if (!b->started_) {
                // Set before the call, so a start that throws is not tried again; the next frame
                // goes straight to update.
                b->started_ = true;
                b->start();
                // start may have switched the behaviour off or destroyed it.
                if (!b->isLive()) continue;
            }
            b->update();
        } catch (const std::exception& e) {
            Log::error(std::string("behaviour failed: ") + e.what());
        }
    }
    // Erasing waits until the walk is over, since it would shift the slots under the index.
    if (sweep)
        std::erase_if(behaviours_, [](const std::weak_ptr<Behaviour>& w) {
            auto b = w.lock();
            return !b || b->destroyed();
        });
}

void Scene::runNextFrame(std::function<void()> task) { deferred_.push_back(std::move(task)); }

void Scene::runDeferred() {
    // Tasks queued by a running task land in the emptied deferred_ and wait for the next call.
    running_.swap(deferred_);
    for (auto& task : running_) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::error(std::string("deferred task failed: ") + e.what());
        }
    }
    running_.clear();
}

void Scene::clear() {
    // The copy keeps the loop valid if destroying a node takes it out of roots_.
    auto roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) (*it)->destroy();
    roots_.clear();
    behaviours_.clear();
    deferred_.clear();
}

}  // namespace platform
