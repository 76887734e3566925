/*
 * Stamps each key with the number of the frame it was last pressed in, and a press counts only
 * while the frame counter still shows that number. So nothing needs clearing between frames.
 */
#include "sdk/device_keys.h"

#include <array>
#include <cstdint>

#include "platform/core/frame.h"

namespace {

// The frame of each key's last press.
std::array<int64_t, 3>& lastPress() {
    // -1 marks a key without a press. The slots follow the enumerators' order.
    static std::array<int64_t, 3> frames = {-1, -1, -1};
    return frames;
}

}  // namespace

std::string_view keyCodeName(DeviceKey key) {
    switch (key) {
        case DeviceKey::Back: return "Escape";
        case DeviceKey::Menu: return "Menu";
        case DeviceKey::Home: return "Home";
    }
    return "";
}

void DeviceKeys::press(DeviceKey key) { lastPress()[static_cast<size_t>(key)] = platform::Time::frameCount; }

bool DeviceKeys::pressedThisFrame(DeviceKey key) {
    return lastPress()[static_cast<size_t>(key)] == platform::Time::frameCount;
}

void DeviceKeys::reset() { lastPress() = {-1, -1, -1}; }
