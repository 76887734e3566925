#pragma once
// Text messages from the host application (the Android activity, or a JVM on the
// desktop) to a named scene object. The host sends from any of its threads;
// messages are queued and delivered on the main thread by the engine's Input
// step, so a receiver runs between frames like every other callback of the game,
// never on the host's thread. This queue is the one place of the program that
// takes a lock.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::host {

// A component that takes the host's messages sent to its node.
class HostMessageReceiver {
public:
    virtual ~HostMessageReceiver() = default;
    // Handles a message for `method`; false when it has no method of that name.
    virtual bool receiveHostMessage(std::string_view method, const std::string& text) = 0;
};

class HostMessages {
public:
    static constexpr const char* frameStepName = "host messages";

    // Queues a message for the scene object `object` (a root's name, or a slash
    // path starting at a root). Safe from any thread.
    static void post(std::string object, std::string method, std::string text);
    // Delivers, in order, every message queued before the call (main thread).
    // Messages queued meanwhile, also by a receiver, wait for the next call. A
    // message for a missing object or method is dropped with a warning; a
    // receiver that throws is logged and the next message is delivered.
    static void deliver();
    static size_t pending();
    // Registers deliver as the engine's Input-phase frame step.
    static void attachToFrame();
    // Drops every queued message (tests start clean).
    static void reset();
};

}  // namespace platform::host
