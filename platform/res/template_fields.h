#pragma once
// Reading the fields of one JSON object of a template (a node or a component)
// with clear failures: a wrong type or an unknown field throws a TemplateError
// naming the file, the node's path and the field. Include only in .cpp files
// (it brings in nlohmann/json).
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/vec.h"
#include "platform/res/component_loaders.h"

namespace platform {

class TemplateFields {
public:
    // `what` names the object in messages ("Image", "node").
    TemplateFields(const nlohmann::json& object, const TemplateContext& ctx, std::string what);

    bool has(const char* key) const;
    // The raw value, or null when absent; marks the field as read.
    const nlohmann::json* get(const char* key);

    float number(const char* key, float fallback);
    int integer(const char* key, int fallback);
    bool boolean(const char* key, bool fallback);
    std::string string(const char* key, const std::string& fallback = {});
    Vec2 vec2(const char* key, Vec2 fallback);
    // Three numbers; with allowScalar a single number s means (s, s, s).
    Vec3 vec3(const char* key, Vec3 fallback, bool allowScalar = false);
    // [r, g, b] or [r, g, b, a] with channels 0..1, or "#rrggbb" / "#rrggbbaa".
    Color color(const char* key, Color fallback);
    std::vector<Vec2> points(const char* key);  // [[x, y], ...]

    // One of a set of names.
    template <class E>
    E choice(const char* key, E fallback, std::initializer_list<std::pair<const char*, E>> names) {
        const nlohmann::json* v = get(key);
        if (!v) return fallback;
        if (v->is_string())
            for (const auto& [n, e] : names)
                if (v->get_ref<const std::string&>() == n) return e;
        std::string list;
        for (const auto& [n, e] : names) list += std::string(list.empty() ? "" : ", ") + n;
        fail(key, "expected one of " + list);
    }

    [[noreturn]] void fail(const char* key, const std::string& what) const;
    // Fails on any field that was not read (catches misspelt names). "type" is
    // always allowed.
    void finish() const;

    const TemplateContext& context() const { return ctx_; }

private:
    const nlohmann::json& obj_;
    const TemplateContext& ctx_;
    std::string what_;
    std::vector<std::string> read_;
};

// Parses a colour value as TemplateFields::color does; nullopt when malformed.
std::optional<Color> parseColor(const nlohmann::json& v);

}  // namespace platform
