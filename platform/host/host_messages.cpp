/*
 * Moves messages from a mutex-guarded queue to scene components. post() only stores the three
 * strings; the object name is looked up at delivery, so the object need not exist when the message
 * is posted. deliver() takes the whole queue as a batch and offers each message to the receiver
 * components of its node.
 */
#include "platform/host/host_messages.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"

namespace platform::host {
namespace {

struct Message {
    std::string object, method, text;
};

struct Queue {
    std::mutex mutex;
    std::vector<Message> messages;
};

Queue& queue() {
    static Queue q;
    return q;
}

// "Canvas/Panel/Button" looks up the root "Canvas", then "Panel/Button" below it; without a slash
// the root itself is the target.
NodePtr findObject(std::string_view object) {
    const size_t slash = object.find('/');
    NodePtr root = Scene::current().findRoot(object.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->find(object.substr(slash + 1));
}

void deliverOne(const Message& m) {
    NodePtr node = m.object.empty() ? nullptr : findObject(m.object);
    if (!alive(node)) {
        Log::warn("host message " + m.method + " dropped: no scene object \"" + m.object + "\"");
        return;
    }
    // The receivers are collected first: a receiver may add or remove components.
    std::vector<std::shared_ptr<Component>> receivers;
    for (const auto& c : node->components())
        if (dynamic_cast<HostMessageReceiver*>(c.get())) receivers.push_back(c);
    bool handled = false;
    for (const auto& c : receivers) {
        // The shared pointers keep the components in memory, but an earlier receiver may have
        // destroyed this one.
        if (c->destroyed()) continue;
        // |= does not short-circuit, so later receivers get the message even after one has handled
        // it.
        handled |= dynamic_cast<HostMessageReceiver*>(c.get())->receiveHostMessage(m.method, m.text);
    }
    if (!handled) Log::warn("host message " + m.method + " dropped: \"" + m.object + "\" has no such method");
}

}  // namespace

void HostMessages::post(std::string object, std::string method, std::string text) {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.messages.push_back(Message{std::move(object), std::move(method), std::move(text)});
}

void HostMessages::deliver() {
    std::vector<Message> batch;
    {
        // The lock is held only for the swap. A receiver that posts during delivery would
        // otherwise lock the same non-recursive mutex again.
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        batch.swap(q.messages);
    }
    for (const Message& m : batch) {
        // Caught per message, so one failure does not lose the rest of the batch.
        try {
            deliverOne(m);
        } catch (const std::exception& e) {
            Log::error("host message " + m.method + " to \"" + m.object + "\" failed: " + e.what());
        }
    }
}

size_t HostMessages::pending() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.messages.size();
}

void HostMessages::attachToFrame() { Frame::add(FramePhase::Input, frameStepName, &HostMessages::deliver); }

void HostMessages::reset() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.messages.clear();
}

}  // namespace platform::host
