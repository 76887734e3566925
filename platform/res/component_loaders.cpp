/*
 * Keeps the table of component loaders and resolves the resources they ask for. TemplateContext
 * turns a missing resource or bad description into a TemplateError naming file and node. Meshes
 * and inline materials are remembered by JSON address in the template's cache; inline materials
 * are also shared by text across templates. Loaders must be added before find() is asked for them.
 */
#include "platform/res/component_loaders.h"

#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/res/assets.h"
#include "platform/res/material_file.h"
#include "platform/res/template_cache.h"

namespace platform {
namespace {
std::unordered_map<std::string, ComponentLoader>& loaders() {
    static std::unordered_map<std::string, ComponentLoader> m;
    return m;
}

// Materials described in place, shared by equal descriptions across templates.
std::shared_ptr<Material> sharedInlineMaterial(const nlohmann::json& description) {
    static std::unordered_map<std::string, std::shared_ptr<Material>> shared;
    // The text is the key, so equal descriptions share one Material and a change to it shows
    // everywhere. Assets::clear() does not empty this table.
    const std::string key = description.dump();
    auto it = shared.find(key);
    if (it != shared.end()) return it->second;
    auto m = std::make_shared<Material>(parseMaterial(description));
    shared.emplace(key, m);
    return m;
}

// Remembers a result by address, so the key must stay in place while the cache lives and must be
// used with one T only. Without a cache it makes the value each time; null is not stored.
template <class T, class Make>
std::shared_ptr<T> memo(TemplateCache* cache, const void* key, Make make) {
    if (cache) {
        auto it = cache->entries.find(key);
        if (it != cache->entries.end()) return std::static_pointer_cast<T>(it->second);
    }
    std::shared_ptr<T> v = make();
    if (cache && v) cache->entries.emplace(key, v);
    return v;
}
}  // namespace

void ComponentLoaders::add(const std::string& type, ComponentLoader loader) { loaders()[type] = std::move(loader); }

// The pointer survives later additions, but adding the same type again replaces the loader it
// points to.
const ComponentLoader* ComponentLoaders::find(const std::string& type) {
    auto it = loaders().find(type);
    return it == loaders().end() ? nullptr : &it->second;
}

// Never returns, which callers rely on after a failed test.
void ComponentLoaders::fail(const TemplateContext& ctx, const std::string& what) {
    throw TemplateError(std::string(ctx.file) + ": " + std::string(ctx.nodePath) + ": " + what);
}

// ---- TemplateContext

std::shared_ptr<Sprite> TemplateContext::sprite(const std::string& reference) const {
    // Having no resources at all is reported like an unknown name.
    auto s = resources ? resources->sprite(reference) : nullptr;
    if (!s) ComponentLoaders::fail(*this, "unknown sprite \"" + reference + "\"");
    return s;
}

std::shared_ptr<Material> TemplateContext::material(const nlohmann::json& v) const {
    // A string is looked up by name each time; only descriptions go through memo.
    if (v.is_string()) {
        const std::string& name = v.get_ref<const std::string&>();
        auto m = resources ? resources->material(name) : nullptr;
        if (!m) ComponentLoaders::fail(*this, "unknown material \"" + name + "\"");
        return m;
    }
    if (!v.is_object()) ComponentLoaders::fail(*this, "material: expected a name or a description");
    return memo<Material>(cache, &v, [&] {
        try {
            return sharedInlineMaterial(v);
        } catch (const std::invalid_argument& e) {
            // Adds the file and node, which the parser's own message lacks.
            ComponentLoaders::fail(*this, e.what());
        }
    });
}

std::shared_ptr<FontAsset> TemplateContext::font(const std::string& name) const {
    auto f = resources ? resources->font(name) : nullptr;
    if (!f) ComponentLoaders::fail(*this, "unknown font \"" + name + "\"");
    return f;
}

std::shared_ptr<Mesh> TemplateContext::mesh(const nlohmann::json& description) const {
    return memo<Mesh>(cache, &description, [&]() -> std::shared_ptr<Mesh> {
        try {
            auto m = resources ? resources->mesh(description) : nullptr;
            if (!m) ComponentLoaders::fail(*this, "mesh: cannot be made");
            return m;
        } catch (const std::invalid_argument& e) {
            ComponentLoaders::fail(*this, e.what());
        }
    });
}

}  // namespace platform
