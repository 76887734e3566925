// sg_contact_sheet: every sprite of every sprite group, each on a cell of a
// neutral grey sheet with its name under it in the game's own font, drawn in a
// window by the game's renderer and written as PNG pages.
//   sg_contact_sheet --assets DIR --out DIR   (needs a display: run it under xvfb-run)
// Writes OUT/sprites_GROUP.png, or OUT/sprites_GROUP_N.png when a group needs
// more than one page.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"
#include "platform/res/template.h"
#include "platform/scene/scene.h"
#include "runtime/atlas.h"
#include "runtime/registries.h"
#include "text/txt.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kMaxHeight = 1360;
constexpr int kColumns = 8;
constexpr int kCell = kWidth / kColumns;  // 160 x 160 units per sprite
constexpr int kPicture = 120;             // the sprite's box inside its cell
constexpr int kHeader = 64;
// (1360 - 64) / 160 gives 8 full rows, so a page holds 64 sprites. With the 8 units added below
// the last row a full page is 1352 high, which stays under kMaxHeight.
constexpr int kRowsPerPage = (kMaxHeight - kHeader) / kCell;

using nlohmann::json;

// Callers count y down from the top edge and the sign is flipped here: x 160, y 64 becomes the
// anchored position (160, -64).
json rect(float x, float y, float w, float h) {
    // Anchored at the sheet's top-left corner, y downwards.
    return {{"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}},
            {"anchoredPosition", {x, -y}}, {"sizeDelta", {w, h}}};
}

json label(const std::string& name, const std::string& text, float x, float y, float w, float h, int size,
           const char* colour) {
    // The nesting of the braces matters: a list made up of [string, value] pairs becomes a JSON
    // object, and the extra pair of braces around it makes "components" an array holding that one
    // object.
    return {{"name", name},
            {"rect", rect(x, y, w, h)},
            {"components", {{{"type", "Txt"}, {"font", "正文"}, {"fontSize", size}, {"color", colour}, {"text", text}}}}};
}

// One page of the sheet: the sprites [first, last) of a group.
json page(const std::string& group, const std::vector<std::shared_ptr<platform::Sprite>>& sprites, size_t first,
          size_t last, int height, const std::string& title) {
    json cells = json::array();
    cells.push_back({{"name", "background"},
                     {"rect", rect(0, 0, kWidth, static_cast<float>(height))},
                     {"components", {{{"type", "Image"}, {"color", "#6e6e6e"}, {"raycastTarget", false}}}}});
    cells.push_back(label("title", title, 0, 8, kWidth, 48, 34, "#ffffff"));
    for (size_t i = first; i < last; ++i) {
        const auto& sp = sprites[i];
        // The grid place counts from the start of the page, while the node names use the index in
        // the whole group. The eleventh sprite of a page has k = 10, so column 2, row 1, at x 320,
        // y 224.
        const int k = static_cast<int>(i - first);
        const float x = static_cast<float>((k % kColumns) * kCell), y = static_cast<float>(kHeader + (k / kColumns) * kCell);
        const platform::Vec2 size = sp->nativeSize();
        // Sprites are shrunk to the picture box but never enlarged, and the 1 in the max keeps an
        // empty size from dividing by zero. A 240 x 60 sprite gets fit 0.5 and is shown as 120 x
        // 30, centred in the box by the offsets below.
        const float fit = std::min(1.f, static_cast<float>(kPicture) / std::max({size.x, size.y, 1.f}));
        const float w = std::round(size.x * fit), h = std::round(size.y * fit);
        cells.push_back({{"name", "cell" + std::to_string(i)},
                         {"rect", rect(x + 4, y + 2, kCell - 8, kCell - 6)},
                         {"components", {{{"type", "Image"}, {"color", "#7b7b7b"}, {"raycastTarget", false}}}}});
        cells.push_back({{"name", "sprite" + std::to_string(i)},
                         {"rect", rect(x + (kCell - w) / 2, y + 6 + (kPicture - h) / 2, w, h)},
                         {"components", {{{"type", "Image"}, {"sprite", group + "/" + sp->name}, {"raycastTarget", false}}}}});
        // The name starts 130 units down the cell and is 26 high, so it ends at 156, level with
        // the lower edge of the lighter plate.
        cells.push_back(label("name" + std::to_string(i), sp->name, x, y + kPicture + 10, kCell, 26, 20, "#ffffff"));
    }
    // The reference resolution equals the window size main opens for this page, so one unit of the
    // layout is one pixel of the picture.
    return {{"name", "Canvas"},
            {"layer", 5},
            {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"sizeDelta", {kWidth, height}}}},
            {"components", {{{"type", "Canvas"}}, {{"type", "CanvasScaler"}, {"referenceResolution", {kWidth, height}}, {"match", 0}}}},
            {"children", cells}};
}

int usage(const char* why) {
    std::fprintf(stderr, "sg_contact_sheet: %s\nusage: sg_contact_sheet --assets DIR --out DIR\n", why);
    return 2;
}

}  // namespace

// Exit codes: 0 when all pages are written, 2 for bad arguments, 1 when an engine, a screenshot or
// a thrown exception stops the work. Pages written before a failure stay on disk.
int main(int argc, char** argv) {
    std::string assets, out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // The value is consumed by the ++i. A flag that comes last has no value and falls through
        // to the unknown-argument message.
        if ((a == "--assets" || a == "--out") && i + 1 < argc) (a == "--assets" ? assets : out) = argv[++i];
        else return usage(("unknown argument: " + std::string(a)).c_str());
    }
    if (assets.empty() || out.empty()) return usage("--assets and --out are needed");
    // The error_code overloads are used because these calls stand outside the try block, where a
    // thrown filesystem error would end the program.
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(assets) / "Prefab", ec))
        return usage(("--assets " + assets + ": not the game's resource folder").c_str());
    std::filesystem::create_directories(out, ec);
    platform::AssetsDir::set(assets);

    try {
        // One engine per page: its window takes the page's size.
        const auto groups = Atlas::groups();
        for (const Atlas::Group& g : groups) {
            // Kept across the pages of a group, so that later passes know the sprite count before
            // their window opens. While it is empty the first pass opens at full height, and pages
            // = 1 just gets the loop started.
            std::vector<std::shared_ptr<platform::Sprite>> sprites;
            size_t pages = 1;
            for (size_t p = 0; p < pages; ++p) {
                platform::EngineOptions o;
                o.headless = false;
                o.vsync = false;
                o.width = kWidth;
                o.height = kMaxHeight;
                o.seed = 1;
                if (!sprites.empty()) {
                    // Sizes the window for what is left from this page on. With 70 sprites, page
                    // two has 6 left, so one row and a height of 64 + 160 + 8 = 232.
                    const size_t left = sprites.size() - p * kColumns * kRowsPerPage;
                    const size_t rows = std::min<size_t>(kRowsPerPage, (left + kColumns - 1) / kColumns);
                    o.height = kHeader + static_cast<int>(rows) * kCell + 8;
                }
                platform::Engine engine(o);
                if (!engine.start()) {
                    std::fprintf(stderr, "sg_contact_sheet: %s\n", engine.error().c_str());
                    return 1;
                }
                // The loader, the sprite groups and the registries are set up again for each
                // engine, before the sprite list is taken from the atlas.
                Txt::registerLoader();
                for (const auto& each : groups) platform::Assets::setSpriteGroup(each.name, each.folder);
                loadRegistries();
                const auto& all = *Atlas::s.find(g.name);
                sprites = all.values();
                // The list is fetched anew for each page and then cut by index, so it needs the
                // same order each time or pages could repeat or lose sprites.
                std::sort(sprites.begin(), sprites.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
                // Rounds up: 64 sprites give 127 / 64 = 1 page, 65 give 128 / 64 = 2.
                pages = std::max<size_t>(1, (sprites.size() + kColumns * kRowsPerPage - 1) / (kColumns * kRowsPerPage));
                const size_t first = p * kColumns * kRowsPerPage;
                const size_t last = std::min(sprites.size(), first + kColumns * kRowsPerPage);
                const size_t rows = (last - first + kColumns - 1) / kColumns;
                const int height = kHeader + static_cast<int>(rows) * kCell + 8;
                if (p == 0 && height != o.height) {  // the first page learns its size now: open it again
                    if (pages == 1 || height < o.height) {
                        platform::Scene::current().clear();
                        // p is 0 here and wraps to the largest size_t; the loop's ++p brings it
                        // back to 0, so the first page runs again, now with the height taken from
                        // the known sprites.
                        --p;
                        continue;
                    }
                }
                std::string title = std::string(g.name) + "  (" + std::to_string(sprites.size()) + ")";
                if (pages > 1) title += "  " + std::to_string(p + 1) + "/" + std::to_string(pages);
                const json sheet = page(g.name, sprites, first, last, o.height, title);
                auto tpl = platform::Template::parse(sheet.dump(), "contact sheet");
                platform::Scene::current().addRoot(tpl->instantiate());
                engine.run(3);
                const std::string name = std::string("sprites_") + g.name +
                                         (pages > 1 ? "_" + std::to_string(p + 1) : std::string()) + ".png";
                const std::string path = (std::filesystem::path(out) / name).string();
                std::string error;
                // The picture must be taken while the sheet is still in the scene; the scene is
                // cleared afterwards, before the engine goes out of scope at the end of the pass.
                if (!engine.renderer()->screenshot(path, &error)) {
                    std::fprintf(stderr, "sg_contact_sheet: %s\n", error.c_str());
                    return 1;
                }
                // Standard output carries just the paths of the written files; errors go to
                // stderr.
                std::printf("%s\n", path.c_str());
                platform::Scene::current().clear();
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sg_contact_sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
