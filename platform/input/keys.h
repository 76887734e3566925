#pragma once
// The device keys the game listens to: back, menu and home (Escape, F1 and F2 on
// a keyboard). Presses are queued by the input step and delivered to the
// listeners when the UI events are, once per press, in listening order.
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

enum class Key { Back, Menu, Home };

std::string_view keyName(Key key);  // "back", "menu", "home"

class Keys {
public:
    using Listener = std::function<void(Key)>;

    // Adds a listener and returns its id for off().
    static int on(Listener listener);
    static void off(int id);
    // Queues a press for the next delivery.
    static void press(Key key);
    // Delivers the queued presses; a listener added or removed meanwhile takes
    // part from the next press on.
    static void deliver();
    // Forgets listeners and queued presses (tests start clean).
    static void reset();
};

}  // namespace platform
