#pragma once
// Template components by type name. The template loader builds a node tree from
// a JSON description; each component entry ({"type": "MeshRenderer", ...}) is
// handed to the loader registered under its type. Engine parts register loaders
// for the components they define (physics for colliders and bodies, input for
// scroll views), so the template format grows without the loader knowing them.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/node.h"

namespace platform {

struct Sprite;
struct Material;
struct Mesh;
struct FontAsset;
class TemplateCache;

// Where a template's references to resources are resolved. The default one reads
// the assets folder (Assets); tests and fuzzing give their own.
class TemplateResources {
public:
    virtual ~TemplateResources() = default;
    // Each returns null when there is no such resource.
    virtual std::shared_ptr<Sprite> sprite(const std::string& reference) const = 0;
    virtual std::shared_ptr<Material> material(const std::string& name) const = 0;
    virtual std::shared_ptr<FontAsset> font(const std::string& name) const = 0;
    // A procedural mesh; throws std::invalid_argument for a bad description.
    virtual std::shared_ptr<Mesh> mesh(const nlohmann::json& description) const = 0;

    // Resources of the assets folder.
    static const TemplateResources& assets();
};

// What a loader may ask of the template being loaded.
struct TemplateContext {
    std::string_view file;      // the template's file, for messages
    std::string_view nodePath;  // slash path of the node within the template
    const TemplateResources* resources = nullptr;
    TemplateCache* cache = nullptr;  // resolutions shared by every clone of one template

    // Resolve a reference or fail with a TemplateError naming the file and node.
    std::shared_ptr<Sprite> sprite(const std::string& reference) const;
    // A material by name (a string) or described in place (an object); materials
    // described in place are shared by equal descriptions.
    std::shared_ptr<Material> material(const nlohmann::json& nameOrDescription) const;
    std::shared_ptr<FontAsset> font(const std::string& name) const;
    std::shared_ptr<Mesh> mesh(const nlohmann::json& description) const;
};

// A broken template: the message names the file and the node's path.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using ComponentLoader = std::function<void(Node& node, const nlohmann::json& desc, const TemplateContext& ctx)>;

class ComponentLoaders {
public:
    static void add(const std::string& type, ComponentLoader loader);
    static const ComponentLoader* find(const std::string& type);
    // Throws TemplateError("<file>: <nodePath>: <what>").
    [[noreturn]] static void fail(const TemplateContext& ctx, const std::string& what);
};

}  // namespace platform
