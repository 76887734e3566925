#pragma once
// The scene file "<assets>/Scene/<name>.json": {"roots": [node, ...]} in the
// template format. Loading builds every root and adds it to the current scene,
// in order. Behaviours that the game attaches by code (the root behaviour on the
// canvas) are attached after loading.
#include <string>
#include <vector>

#include "platform/res/component_loaders.h"
#include "platform/scene/node.h"

namespace platform {

class SceneFile {
public:
    // Throws TemplateError naming the file and the node when the scene is broken.
    static std::vector<NodePtr> load(const std::string& name = "main",
                                     const TemplateResources& resources = TemplateResources::assets());
};

}  // namespace platform
