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

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/node.h"

namespace platform {

struct Sprite;
struct Material;
struct Mesh;

// What a loader may ask of the template being loaded.
struct TemplateContext {
    std::string file;      // the template's file, for messages
    std::string nodePath;  // slash path of the node within the template
    // Resources by name; each returns null when there is none.
    std::function<std::shared_ptr<Sprite>(const std::string& group, const std::string& name)> sprite;
    std::function<std::shared_ptr<Material>(const std::string& name)> material;
    std::function<std::shared_ptr<Mesh>(const nlohmann::json& description)> mesh;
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
