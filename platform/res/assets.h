#pragma once
// The resource folders of the assets folder, loaded on demand and kept for the
// run: templates, sprites of atlas folders, materials, text resources, fonts,
// image files and procedural meshes. A broken file is reported in the log with
// its name and the reason and left out; everything else still loads.
//
// Sprite folders: "<folder>/atlas.json" with its page images, in the form
//   {"pages": ["atlas_0.png"], "sprites": [{"name": "金币", "page": 0, "x": 0, "y": 0,
//    "w": 64, "h": 64, "pivot": [0.5, 0.5], "border": [l, b, r, t]}], "pixelsPerUnit": 100}
// (x, y and borders in pixels from the page's top-left, straight alpha; art drawn
// at 2x says "pixelsPerUnit": 200, for the atlas or per sprite, and shows at half
// its pixel size). Fonts: "Font/<name>.fnt" in the
// BMFont text format with its page image beside it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/resources.h"

namespace platform {

class Template;

// A bitmap font resource: its description and the sprite of its page image.
struct FontAsset {
    std::string name;
    std::shared_ptr<TextAsset> fnt;
    std::shared_ptr<Sprite> sprite;
};

class Assets {
public:
    // Every template ("*.json") of a folder, in file-name order.
    static std::vector<std::shared_ptr<const Template>> templates(std::string_view folder);
    // Every sprite of an atlas folder, in the order of its atlas.json.
    static std::vector<std::shared_ptr<Sprite>> sprites(std::string_view folder);
    // A sprite by reference "<group or folder>/<name>"; null when there is none.
    static std::shared_ptr<Sprite> sprite(std::string_view reference);
    // Lets references say "ui/金币" for the sprite 金币 of the folder "Texture/part1/ui".
    static void setSpriteGroup(const std::string& group, const std::string& folder);
    // Every material of a folder: each "*.json" holds one material or {"materials": [...]}.
    static std::vector<std::shared_ptr<Material>> materials(std::string_view folder);
    // A material of the materials folder ("Shader") by name; null when there is none.
    static std::shared_ptr<Material> material(std::string_view name);
    static inline std::string materialsFolder = "Shader";
    // Every text file of a folder with that extension (".json"), in file-name order.
    static std::vector<std::shared_ptr<TextAsset>> texts(std::string_view folder, std::string_view extension);
    static std::shared_ptr<FontAsset> font(std::string_view name);
    // An image file by its path relative to the assets folder; null when unreadable.
    static std::shared_ptr<Texture> texture(std::string_view path);
    // A procedural mesh, shared by equal descriptions; throws std::invalid_argument.
    static std::shared_ptr<Mesh> mesh(const nlohmann::json& description);

    // Forgets everything loaded and every sprite group (tests).
    static void clear();
};

}  // namespace platform
