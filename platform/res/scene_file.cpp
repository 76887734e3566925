/*
 * Reads a scene's JSON text, has all its roots parsed and trial-built, and only then builds them
 * for real and adds them to the current scene in file order.
 */
#include "platform/res/scene_file.h"


#include "platform/res/assets_dir.h"
#include "platform/res/file_bytes.h"
#include "platform/res/template.h"
#include "platform/scene/scene.h"

namespace platform {

std::vector<NodePtr> SceneFile::load(const std::string& name, const TemplateResources& resources) {
    const std::string file = "Scene/" + name + ".json";
    std::string text;
    if (!readFileBytes(AssetsDir::folder("Scene") / (name + ".json"), text))
        throw TemplateError(file + ": cannot open the file");
    // Every root is checked before any enters the scene.
    const auto roots = Template::parseScene(text, file, resources);
    std::vector<NodePtr> out;
    for (const auto& t : roots) {
        NodePtr n = t->instantiate();
        // Must come before the move below, which leaves n empty.
        Scene::current().addRoot(n);
        out.push_back(std::move(n));
    }
    return out;
}

}  // namespace platform
