#pragma once
// The device keys the host cares about: back, menu and home. The engine's key
// input reports their presses here; the SDK behaviour asks, once per frame,
// which of them went down this frame.
#include <string_view>

enum class DeviceKey { Back, Menu, Home };

// The key's name in the bridge's log lines: "Escape", "Menu" or "Home".
std::string_view keyCodeName(DeviceKey key);

class DeviceKeys {
public:
    // A press in the current frame.
    static void press(DeviceKey key);
    static bool pressedThisFrame(DeviceKey key);
    // Forgets every press (tests start clean).
    static void reset();
};
