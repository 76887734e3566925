/*
 * Turns the text of a host message into a map of texts and an integer type. The nesting is counted
 * on the raw characters first, then the text is parsed, then each top-level value becomes text,
 * and the type is read back from that text. The first check that fails sets the reason and ends
 * the reading, so no half-read message is returned.
 */
#include "sdk/device_message.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

// Ordered, so that an object sent as a field value keeps the host's field order.
using json = nlohmann::ordered_json;

namespace {

// The deepest nesting of arrays and objects, counted without parsing.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string and brackets after it still count as text.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For [{}] the depth runs 1, 2, 1, 0 and the deepest is 2.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::optional<std::string> asText(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
        case json::value_t::discarded: return std::nullopt;
        // Taken directly, because dump() would put quotes around it.
        case json::value_t::string: return v.get_ref<const std::string&>();
        case json::value_t::number_integer: return std::to_string(v.get<int64_t>());
        case json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
        default: return v.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

// A whole number in decimal: digits with an optional minus sign, within 32 bits.
std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be checked too: "12a"
    // yields 12 but stops at the a and is refused. 2147483648 is refused as out of range.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

const std::string* DeviceMessage::field(std::string_view name) const {
    auto it = fields.find(name);
    return it == fields.end() ? nullptr : &it->second;
}

std::optional<DeviceMessage> DeviceMessage::read(std::string_view text, std::string& why) {
    // This has to come before the parse, which would already build the nested values. A depth of
    // 64 passes, 65 does not.
    if (nestingDepth(text) > maxDepth) {
        why = "nested too deeply";
        return std::nullopt;
    }
    const json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    DeviceMessage m;
    for (const auto& [name, value] : j.items())
        if (std::optional<std::string> t = asText(value)) m.fields.emplace(name, std::move(*t));
    // The numbers and texts 3 and "3" both arrive here as "3". A null type was not stored, so it
    // is reported as missing.
    const std::string* type = m.field("type");
    if (!type) {
        why = "no \"type\"";
        return std::nullopt;
    }
    const std::optional<int> code = wholeNumber(*type);
    if (!code) {
        why = "\"type\" is not a whole number";
        return std::nullopt;
    }
    m.type = *code;
    return m;
}
