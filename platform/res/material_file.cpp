/*
 * Turns a JSON object into a Material by walking the fields that are present and writing each over
 * the default the struct starts with. A wrong type or an unknown key stops the walk with
 * std::invalid_argument, so a misspelled field is reported instead of ignored. Textures are
 * fetched through Assets during the walk.
 */
#include "platform/res/material_file.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/res/assets.h"
#include "platform/res/json_number.h"
#include "platform/res/template_fields.h"

namespace platform {
namespace {
[[noreturn]] void bad(const std::string& key, const std::string& what) {
    throw std::invalid_argument("material: " + key + ": " + what);
}
// Takes whatever number a float can hold and applies no range of its own: 2.5 comes back as 2.5.
float unitNumber(const nlohmann::json& v, const std::string& key) {
    if (!isFloat(v)) bad(key, "expected a number");
    return v.get<float>();
}
}  // namespace

Material parseMaterial(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("material: expected an object");
    Material m;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        if (k == "name") {
            if (!v.is_string()) bad(k, "expected a string");
            m.name = v.get<std::string>();
        } else if (k == "shader") {
            static const std::pair<const char*, ShaderKind> kinds[] = {{"UIDefault", ShaderKind::UIDefault},
                                                                       {"UIGrey", ShaderKind::UIGrey},
                                                                       {"Lit", ShaderKind::Lit},
                                                                       {"Unlit", ShaderKind::Unlit},
                                                                       {"Additive", ShaderKind::Additive}};
            bool found = false;
            // is_string is tested before get_ref, which throws on other types; a value that is no
            // string thus matches nothing and gets the same message as an unknown name.
            for (const auto& [n, kind] : kinds)
                if (v.is_string() && v.get_ref<const std::string&>() == n) {
                    m.shader = kind;
                    found = true;
                }
            if (!found) bad(k, "expected one of UIDefault, UIGrey, Lit, Unlit, Additive");
        } else if (k == "color" || k == "emission") {
            auto c = parseColor(v);
            if (!c) bad(k, "expected a colour: [r, g, b(, a)] from 0 to 1, or \"#rrggbb(aa)\"");
            (k == "color" ? m.color : m.emission) = *c;
        } else if (k == "texture") {
            // Tested first because get would throw nlohmann's own exception type, not the
            // std::invalid_argument that callers are promised.
            if (!v.is_string()) bad(k, "expected a path");
            m.mainTexture = Assets::texture(v.get<std::string>());
            if (!m.mainTexture) bad(k, "cannot read \"" + v.get<std::string>() + "\"");
        } else if (k == "metallic") {
            m.metallic = unitNumber(v, k);
        } else if (k == "smoothness") {
            m.smoothness = unitNumber(v, k);
        } else {
            throw std::invalid_argument("material: unknown field \"" + k + "\"");
        }
    }
    return m;
}

}  // namespace platform
