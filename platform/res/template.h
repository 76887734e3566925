#pragma once
// Templates: stored node trees that are cloned into the scene.
//
// A template is parsed once from its JSON description (see "Template format" in
// docs/architecture.md) and checked by building it once; every instantiate()
// then builds a fresh, independent tree from the description. Meshes and
// materials are shared by all clones; everything else is the clone's own.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/res/component_loaders.h"
#include "platform/scene/node.h"

namespace platform {

class Template {
public:
    // Throws TemplateError naming the file and the node. `resources` must outlive
    // the template.
    static std::shared_ptr<const Template> parse(std::string_view json, const std::string& file,
                                                 const TemplateResources& resources = TemplateResources::assets());
    // `file` in messages is the path relative to the assets folder when it lies inside.
    static std::shared_ptr<const Template> load(const std::filesystem::path& path,
                                                const TemplateResources& resources = TemplateResources::assets());
    // A scene file, {"roots": [node, ...]}: one template per root node, in order.
    static std::vector<std::shared_ptr<const Template>> parseScene(
        std::string_view json, const std::string& file,
        const TemplateResources& resources = TemplateResources::assets());

    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // The name of the root node: its "name", or the file name without extension.
    const std::string& name() const;
    const std::string& file() const;
    // A new tree under `parent` (keeping the template's local placement), or
    // parentless. Throws TemplateError if a resource has gone since parsing.
    NodePtr instantiate(const NodePtr& parent = nullptr) const;

    struct Impl;

private:
    explicit Template(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Registers the loaders of the components defined in platform/scene and
// platform/anim (Image, CanvasGroup, Canvas, CanvasScaler, MeshRenderer, Camera,
// Light, RenderSettings, Animator). Parsing a template calls it; it runs once.
void registerBuiltinComponentLoaders();

}  // namespace platform
