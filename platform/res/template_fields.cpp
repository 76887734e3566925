/*
 * Reads typed values out of one JSON object and keeps track of which keys were asked for. The
 * typed readers go through get(), which records the key; they return the fallback when it is
 * absent and throw through fail() when its value has the wrong form. finish() then compares the
 * object's keys with that record, so it has to be called after the last read. Colours are parsed
 * by a free function that reports failure by an empty result instead of throwing.
 */
#include "platform/res/template_fields.h"

#include <algorithm>
#include <cmath>

#include "platform/res/json_number.h"

namespace platform {
namespace {

bool finiteNumber(const nlohmann::json& v) { return isFloat(v); }

// Returns -1 for anything that is not a hex digit, which parseColor uses to reject the string.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> parseColor(const nlohmann::json& v) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so a list of three channels gives an opaque colour.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!finiteNumber(v[i])) return std::nullopt;
            c[i] = v[i].get<float>();
        }
        return Color{c[0], c[1], c[2], c[3]};
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        unsigned value = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            const int d = hexDigit(s[i]);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
        }
        // Six digits lack an alpha byte, so an opaque one is appended: "#ff8000" becomes
        // 0xff8000ff. Eight digits already fill the 32 bits.
        if (s.size() == 7) value = value * 256 + 255;
        return Color::rgba8(value);
    }
    return std::nullopt;
}

// Both the object and the context are held by reference, so they must outlive this reader.
TemplateFields::TemplateFields(const nlohmann::json& object, const TemplateContext& ctx, std::string what)
    : obj_(object), ctx_(ctx), what_(std::move(what)) {
    if (!obj_.is_object()) ComponentLoaders::fail(ctx_, what_ + ": expected an object");
}

// Does not mark the key as read; finish() still rejects it unless a reader fetches it too.
bool TemplateFields::has(const char* key) const { return obj_.contains(key); }

const nlohmann::json* TemplateFields::get(const char* key) {
    auto it = obj_.find(key);
    // Null stands for an absent key only. An explicit JSON null yields a valid pointer, so
    // integer() or boolean() rejects it rather than falling back.
    if (it == obj_.end()) return nullptr;
    read_.emplace_back(key);
    return &*it;
}

void TemplateFields::fail(const char* key, const std::string& what) const {
    ComponentLoaders::fail(ctx_, what_ + ": " + key + ": " + what);
}

float TemplateFields::number(const char* key, float fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    if (!finiteNumber(*v)) fail(key, "expected a number");
    return v->get<float>();
}

int TemplateFields::integer(const char* key, int fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    // Tests the stored JSON type, so 3 is accepted while 3.0, which is parsed as a floating-point
    // number, is refused.
    if (!v->is_number_integer()) fail(key, "expected a whole number");
    // Read as 64 bits first, so that 3000000000 is seen as out of range instead of being cut down
    // to an int.
    const auto x = v->get<int64_t>();
    if (x < INT32_MIN || x > INT32_MAX) fail(key, "number out of range");
    return static_cast<int>(x);
}

bool TemplateFields::boolean(const char* key, bool fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, "expected true or false");
    return v->get<bool>();
}

std::string TemplateFields::string(const char* key, const std::string& fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    if (!v->is_string()) fail(key, "expected a string");
    return v->get<std::string>();
}

Vec2 TemplateFields::vec2(const char* key, Vec2 fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    if (!v->is_array() || v->size() != 2 || !finiteNumber((*v)[0]) || !finiteNumber((*v)[1]))
        fail(key, "expected 2 numbers");
    return {(*v)[0].get<float>(), (*v)[1].get<float>()};
}

Vec3 TemplateFields::vec3(const char* key, Vec3 fallback, bool allowScalar) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    // With allowScalar, 2 gives (2, 2, 2). Without it a lone number falls through to the list
    // check and fails.
    if (allowScalar && finiteNumber(*v)) {
        const float s = v->get<float>();
        return {s, s, s};
    }
    if (!v->is_array() || v->size() != 3 || !std::all_of(v->begin(), v->end(), finiteNumber))
        fail(key, allowScalar ? "expected a number or 3 numbers" : "expected 3 numbers");
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

Color TemplateFields::color(const char* key, Color fallback) {
    const nlohmann::json* v = get(key);
    if (!v) return fallback;
    if (auto c = parseColor(*v)) return *c;
    // No return is needed after this, as fail() never returns.
    fail(key, "expected a colour: [r, g, b(, a)] from 0 to 1, or \"#rrggbb(aa)\"");
}

// An absent key and an empty list both give an empty result; a caller that needs points must check
// for that.
std::vector<Vec2> TemplateFields::points(const char* key) {
    std::vector<Vec2> out;
    const nlohmann::json* v = get(key);
    if (!v) return out;
    if (!v->is_array()) fail(key, "expected a list of [x, y] points");
    for (const auto& p : *v) {
        if (!p.is_array() || p.size() != 2 || !finiteNumber(p[0]) || !finiteNumber(p[1]))
            fail(key, "expected a list of [x, y] points");
        out.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return out;
}

void TemplateFields::finish() const {
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
        // A component's "type" is read by the template parser rather than through this reader, so
        // it would otherwise be reported as unknown.
        if (it.key() == "type") continue;
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
            ComponentLoaders::fail(ctx_, what_ + ": unknown field \"" + it.key() + "\"");
    }
}

}  // namespace platform
