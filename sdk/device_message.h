#pragma once
// A message of the host to the SDK behaviour's callFormDevice, read: a JSON
// object with a whole-number "type" (a number or a numeric text) and fields whose
// values the bridge uses as texts.
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct DeviceMessage {
    // Deeper nesting is refused: the host's messages are flat, and a field's
    // value is written back out as text, which must not run out of stack.
    static constexpr int maxDepth = 64;

    int type = 0;
    // Every top-level field as text: a text as it is, a number as its decimal
    // text, true or false, an object or array as compact JSON. A null field
    // counts as absent.
    std::map<std::string, std::string, std::less<>> fields;

    const std::string* field(std::string_view name) const;

    // The message of the text; std::nullopt, with the reason in `why`, when it is
    // not a JSON object, is nested too deeply, or has no whole-number "type".
    static std::optional<DeviceMessage> read(std::string_view json, std::string& why);
};
