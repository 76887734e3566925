/*
 * Loads resources from the assets folder on first request and answers later requests from one
 * process-wide State. Each loader logs what it has to leave out and goes on with the rest. A font
 * or image that failed is stored as null and a broken atlas as an empty folder, so the failure is
 * logged once and not tried again until clear(). Templates and texts have no entry in State, so
 * each call walks their folder again. Sprites are found through group, folder and atlas in turn,
 * and fonts take their page image through texture().
 */
#include "platform/res/assets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/res/assets_dir.h"
#include "platform/res/file_bytes.h"
#include "platform/res/image_file.h"
#include "platform/res/json_number.h"
#include "platform/res/material_file.h"
#include "platform/res/meshes.h"
#include "platform/res/template.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

struct SpriteFolder {
    std::vector<std::shared_ptr<Sprite>> list;
    std::unordered_map<std::string, std::shared_ptr<Sprite>> byName;
};

// The maps with std::less<> can be searched with a string_view without building a string first; a
// key is copied only when an entry is added.
struct State {
    std::map<std::string, SpriteFolder, std::less<>> spriteFolders;
    std::map<std::string, std::string, std::less<>> spriteGroups;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<FontAsset>, std::less<>> fonts;
    std::map<std::string, std::vector<std::shared_ptr<Material>>, std::less<>> materialFolders;
    // Keyed by the JSON text of the description, not by a name.
    std::unordered_map<std::string, std::shared_ptr<Mesh>> meshes;
};

// Built on first use. Access takes no lock, so calls into Assets must not overlap between threads.
State& state() {
    static State s;
    return s;
}

bool readFile(const fs::path& p, std::string& out) { return readFileBytes(p, out); }

// Regular files of a folder with an extension, sorted by name.
std::vector<fs::path> filesOf(std::string_view folder, std::string_view extension) {
    std::vector<fs::path> out;
    std::error_code ec;
    const fs::path dir = AssetsDir::folder(folder);
    // The error_code overloads make a missing folder give an empty list instead of an exception. A
    // successful increment clears ec, so an entry whose type cannot be read is skipped, while a
    // failed step ends the walk.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == extension) out.push_back(it->path());
    // Directory order is unspecified. Sorting makes results repeatable, and material() relies on
    // it to decide which of two equal names is the later one. Names compare as text, so "a10.json"
    // comes before "a2.json".
    std::sort(out.begin(), out.end());
    return out;
}

std::string display(std::string_view folder, const fs::path& file) {
    return std::string(folder) + "/" + file.filename().string();
}

// A page index written as 2.0 is a floating-point value in JSON and is refused.
bool wholeNumber(const nlohmann::json& v) { return v.is_number_integer(); }
bool number(const nlohmann::json& v) { return isFloat(v); }

// Gives an empty folder when atlas.json cannot be read, parsed or has the wrong outer shape. Past
// that point an error costs one page, one sprite or one optional field.
SpriteFolder loadSpriteFolder(std::string_view folder) {
    SpriteFolder out;
    const std::string file = std::string(folder) + "/atlas.json";
    std::string text;
    if (!readFile(AssetsDir::folder(folder) / "atlas.json", text)) {
        Log::error(file + ": cannot open the file\n");
        return out;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Log::error(file + ": invalid JSON: " + e.what() + "\n");
        return out;
    }
    // The order matters: j is not const, so j["pages"] on an object without that key would insert
    // a null, and on a non-object it would throw outside the try above.
    if (!j.is_object() || !j.contains("pages") || !j["pages"].is_array() || !j.contains("sprites") ||
        !j["sprites"].is_array()) {
        Log::error(file + ": expected {\"pages\": [...], \"sprites\": [...]}\n");
        return out;
    }
    // Pixels per 100 canvas units, for the whole atlas or per sprite.
    float pixelsPerUnit = 100;
    // A value that is not a number above 0 is logged and the default of 100 stays.
    if (auto ppu = j.find("pixelsPerUnit"); ppu != j.end()) {
        if (number(*ppu) && ppu->get<float>() > 0) pixelsPerUnit = ppu->get<float>();
        else Log::error(file + ": pixelsPerUnit: expected a number above 0\n");
    }
    std::vector<std::shared_ptr<Texture>> pages;
    for (const auto& p : j["pages"]) {
        std::shared_ptr<Texture> t;
        if (p.is_string()) {
            std::string error;
            // Opened directly, so atlas pages do not enter the textures map. Mipmaps are turned
            // off because their smaller levels would blend neighbouring sprites of the page.
            t = openImageFile(AssetsDir::folder(folder) / p.get<std::string>(), &error);
            if (!t) Log::error(file + ": page " + p.get<std::string>() + ": " + error + "\n");
            else t->mipmaps = false;
        } else {
            Log::error(file + ": pages: expected file names\n");
        }
        // A page that failed is pushed as null to keep the numbering. With pages a and b where a
        // fails, a sprite on page 1 still gets b, and one on page 0 is reported as missing.
        pages.push_back(std::move(t));
    }
    size_t index = 0;
    for (const auto& s : j["sprites"]) {
        // Counts from 0 and includes the entries that are left out, so the number in the log is
        // the position in the file.
        const std::string where = file + ": sprite " + std::to_string(index++) + ": ";
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            Log::error(where + "expected an object with a name\n");
            continue;
        }
        const std::string name = s["name"].get<std::string>();
        // Gives null for an absent key, which lets required and optional fields be tested without
        // inserting anything. The pointers stay valid as long as j does.
        auto field = [&](const char* k) -> const nlohmann::json* {
            auto it = s.find(k);
            return it == s.end() ? nullptr : &*it;
        };
        const nlohmann::json *page = field("page"), *x = field("x"), *y = field("y"), *w = field("w"), *h = field("h");
        if (!page || !x || !y || !w || !h || !wholeNumber(*page) || !number(*x) || !number(*y) || !number(*w) ||
            !number(*h)) {
            Log::error(where + name + ": needs page, x, y, w and h\n");
            continue;
        }
        // Read as 64 bits so that a huge index is compared as written: 4294967296 would become 0
        // in 32 bits and pick the first page. The test for a negative value comes before the index
        // is used.
        const auto pageIndex = page->get<int64_t>();
        if (pageIndex < 0 || pageIndex >= static_cast<int64_t>(pages.size()) || !pages[pageIndex]) {
            Log::error(where + name + ": page " + std::to_string(pageIndex) + " is missing\n");
            continue;
        }
        auto sp = std::make_shared<Sprite>();
        sp->name = name;
        sp->texture = pages[pageIndex];
        sp->rect = {x->get<float>(), y->get<float>(), w->get<float>(), h->get<float>()};
        const Texture& t = *sp->texture;
        // The far edges may touch the page border. On a page 128 wide, x 100 with w 28 ends at 128
        // and passes, while w 29 is refused. Empty rectangles are refused too.
        if (sp->rect.x < 0 || sp->rect.y < 0 || sp->rect.w <= 0 || sp->rect.h <= 0 ||
            sp->rect.x + sp->rect.w > static_cast<float>(t.width) ||
            sp->rect.y + sp->rect.h > static_cast<float>(t.height)) {
            Log::error(where + name + ": rectangle lies outside its page\n");
            continue;
        }
        sp->pixelsPerUnit = pixelsPerUnit;
        // A sprite's own value wins over the one for the atlas; a bad one is logged and the atlas
        // value stays.
        if (const auto* ppu = field("pixelsPerUnit")) {
            if (number(*ppu) && ppu->get<float>() > 0) sp->pixelsPerUnit = ppu->get<float>();
            else Log::error(where + name + ": pixelsPerUnit: expected a number above 0\n");
        }
        // An absent or malformed pivot leaves the default of Sprite in place and the sprite is
        // still kept.
        if (const auto* pv = field("pivot")) {
            if (pv->is_array() && pv->size() == 2 && number((*pv)[0]) && number((*pv)[1]))
                sp->pivot = {(*pv)[0].get<float>(), (*pv)[1].get<float>()};
            else
                Log::error(where + name + ": pivot: expected 2 numbers\n");
        }
        if (const auto* b = field("border")) {
            if (b->is_array() && b->size() == 4 && std::all_of(b->begin(), b->end(), number)) {
                // Negative borders are raised to 0, so [4, -2, 4, 4] is stored as [4, 0, 4, 4].
                for (int i = 0; i < 4; ++i) sp->border[i] = std::max(0.f, (*b)[i].get<float>());
            } else {
                Log::error(where + name + ": border: expected 4 numbers\n");
            }
        }
        // Done after all checks, so a rejected entry never displaces an earlier good one of the
        // same name.
        out.byName[name] = sp;
        // A later sprite of the same name replaces the earlier one in the list too.
        auto same = std::find_if(out.list.begin(), out.list.end(), [&](const auto& o) { return o->name == name; });
        // The replacement takes the earlier one's place: A, B, A gives the second A followed by B.
        if (same != out.list.end()) *same = sp;
        else out.list.push_back(sp);
    }
    return out;
}

// Adding folders to a std::map does not move its elements, so the reference stays valid until
// clear().
SpriteFolder& spriteFolder(std::string_view folder) {
    auto& folders = state().spriteFolders;
    auto it = folders.find(folder);
    if (it == folders.end()) it = folders.emplace(std::string(folder), loadSpriteFolder(folder)).first;
    return it->second;
}

// The image file named by the first "page" line of a font description.
std::string pageFileOf(const std::string& fnt) {
    size_t p = 0;
    // This also stops at "pages=1" in the common line, which has no file field and is passed over.
    // For page id=0 file="a_0.png" the field starts at 10 and the closing quote is at 23, so 7
    // characters from 16 are returned.
    while ((p = fnt.find("page", p)) != std::string::npos) {
        const size_t eol = fnt.find('\n', p);
        const std::string line = fnt.substr(p, eol == std::string::npos ? std::string::npos : eol - p);
        const size_t f = line.find("file=\"");
        if (f != std::string::npos) {
            const size_t end = line.find('"', f + 6);
            if (end != std::string::npos) return line.substr(f + 6, end - f - 6);
        }
        // Steps over the word just found; without this the same match would be found forever.
        p += 4;
    }
    return {};
}

}  // namespace

std::vector<std::shared_ptr<const Template>> Assets::templates(std::string_view folder) {
    std::vector<std::shared_ptr<const Template>> out;
    for (const fs::path& p : filesOf(folder, ".json")) {
        try {
            // A template that throws is logged and skipped, and the loop goes on with the next
            // file.
            out.push_back(Template::load(p));
        } catch (const std::exception& e) {
            Log::error(std::string(e.what()) + "\n");
        }
    }
    return out;
}

// The caller gets its own copy of the list, but the sprites in it are the shared ones.
std::vector<std::shared_ptr<Sprite>> Assets::sprites(std::string_view folder) { return spriteFolder(folder).list; }

// Loads nothing and replaces an earlier folder of the same group. It affects later lookups only;
// sprites already handed out stay as they are.
void Assets::setSpriteGroup(const std::string& group, const std::string& folder) {
    state().spriteGroups[group] = folder;
}

std::shared_ptr<Sprite> Assets::sprite(std::string_view reference) {
    // Splits at the last slash, since folders contain slashes themselves: "Texture/part1/ui/coin"
    // asks for "coin" in "Texture/part1/ui". A reference such as "coin", "/coin" or "ui/" gives
    // null without a log entry.
    const size_t slash = reference.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == reference.size()) return nullptr;
    std::string_view folder = reference.substr(0, slash);
    const std::string name(reference.substr(slash + 1));
    auto g = state().spriteGroups.find(folder);
    // A group hides a real folder of the same name. The result is not looked up as a group again,
    // so groups do not chain.
    if (g != state().spriteGroups.end()) folder = g->second;
    const SpriteFolder& f = spriteFolder(folder);
    auto it = f.byName.find(name);
    return it == f.byName.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Material>> Assets::materials(std::string_view folder) {
    auto& folders = state().materialFolders;
    auto found = folders.find(folder);
    if (found != folders.end()) return found->second;
    std::vector<std::shared_ptr<Material>> out;
    for (const fs::path& p : filesOf(folder, ".json")) {
        const std::string file = display(folder, p);
        std::string text;
        if (!readFile(p, text)) {
            Log::error(file + ": cannot open the file\n");
            continue;
        }
        try {
            const nlohmann::json j = nlohmann::json::parse(text);
            std::vector<const nlohmann::json*> list;
            // Without a "materials" key the whole document is taken as one material. With it, no
            // other key may stand beside the list; the exception goes to the outer catch, which
            // logs it under the file name.
            if (j.is_object() && j.contains("materials")) {
                if (!j["materials"].is_array() || j.size() != 1)
                    throw std::invalid_argument("expected {\"materials\": [...]}");
                // These pointers refer into j, so the list must not outlive it.
                for (const auto& m : j["materials"]) list.push_back(&m);
            } else {
                list.push_back(&j);
            }
            for (const nlohmann::json* m : list) {
                // Caught per material, so one bad description does not cost the others of its
                // file. Other kinds of exception end the file, but what was already added stays.
                try {
                    auto mat = std::make_shared<Material>(parseMaterial(*m));
                    // Several unnamed materials in one file all get the file's name, and
                    // material() then finds the last of them.
                    if (mat->name.empty()) mat->name = p.stem().string();
                    out.push_back(std::move(mat));
                } catch (const std::invalid_argument& e) {
                    Log::error(file + ": " + e.what() + "\n");
                }
            }
        } catch (const std::exception& e) {
            Log::error(file + ": " + e.what() + "\n");
        }
    }
    // Stored even when empty, so errors in the folder are logged once. The stored list and the
    // returned one share their Material objects.
    folders.emplace(std::string(folder), out);
    return out;
}

// Follows materialsFolder at the time of the call; a changed folder name gets its own entry and
// leaves the old one stored.
std::shared_ptr<Material> Assets::material(std::string_view name) {
    std::shared_ptr<Material> found;
    for (const auto& m : materials(materialsFolder))
        if (m->name == name) found = m;  // the later of equal names, as the registry keeps it
    return found;
}

std::vector<std::shared_ptr<TextAsset>> Assets::texts(std::string_view folder, std::string_view extension) {
    std::vector<std::shared_ptr<TextAsset>> out;
    for (const fs::path& p : filesOf(folder, extension)) {
        // New objects on each call, so changing a returned text does not affect other callers.
        auto t = std::make_shared<TextAsset>();
        t->name = p.stem().string();
        if (!readFile(p, t->text)) {
            Log::error(display(folder, p) + ": cannot open the file\n");
            continue;
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::shared_ptr<FontAsset> Assets::font(std::string_view name) {
    auto& fonts = state().fonts;
    if (auto it = fonts.find(name); it != fonts.end()) return it->second;
    std::shared_ptr<FontAsset> f;
    const std::string file = "Font/" + std::string(name) + ".fnt";
    auto text = std::make_shared<TextAsset>();
    text->name = std::string(name);
    if (!readFile(AssetsDir::folder("Font") / (std::string(name) + ".fnt"), text->text)) {
        Log::error(file + ": cannot open the file\n");
    } else {
        std::string page = pageFileOf(text->text);
        // A description that names no image falls back to the usual first page name: font "main"
        // looks for "main_0.png".
        if (page.empty()) page = std::string(name) + "_0.png";
        // Goes through the texture cache, so turning mipmaps off below also affects anyone who
        // asks for the same path directly.
        auto tex = texture("Font/" + page);
        if (!tex) {
            Log::error(file + ": page image \"" + page + "\" cannot be read\n");
        } else {
            tex->mipmaps = false;
            f = std::make_shared<FontAsset>();
            f->name = std::string(name);
            f->fnt = text;
            f->sprite = std::make_shared<Sprite>();
            f->sprite->name = std::string(name);
            f->sprite->texture = tex;
            // The sprite covers the whole page image; glyph rectangles stay in the description
            // text.
            f->sprite->rect = {0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
        }
    }
    // f is still null here when the description or its image could not be read.
    fonts.emplace(std::string(name), f);
    return f;
}

std::shared_ptr<Texture> Assets::texture(std::string_view path) {
    auto& textures = state().textures;
    // The path text is the key, so two spellings of one file are two entries. A stored null is
    // returned as it is, without another log entry.
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    std::string error;
    auto t = openImageFile(AssetsDir::get() / fs::path(path), &error);
    if (!t) Log::error(std::string(path) + ": " + error + "\n");
    textures.emplace(std::string(path), t);
    return t;
}

std::shared_ptr<Mesh> Assets::mesh(const nlohmann::json& description) {
    // JSON objects keep their keys sorted, so the order in which fields were written does not
    // matter, but 1 and 1.0 give different keys.
    const std::string key = description.dump();
    auto& meshes = state().meshes;
    if (auto it = meshes.find(key); it != meshes.end()) return it->second;
    // An exception leaves before the emplace, so a bad description is not stored and throws again
    // next time.
    auto m = Meshes::fromDescription(description);
    meshes.emplace(key, m);
    return m;
}

// Objects still held by callers live on through their shared_ptr, but a later request makes new
// ones. The assets folder and materialsFolder are not reset.
void Assets::clear() { state() = State{}; }

// ---- the template resources of the assets folder

namespace {
// Holds no data and forwards to Assets, so code given a TemplateResources shares the same stored
// objects as direct callers.
class AssetResources final : public TemplateResources {
public:
    std::shared_ptr<Sprite> sprite(const std::string& reference) const override { return Assets::sprite(reference); }
    std::shared_ptr<Material> material(const std::string& name) const override { return Assets::material(name); }
    std::shared_ptr<FontAsset> font(const std::string& name) const override { return Assets::font(name); }
    std::shared_ptr<Mesh> mesh(const nlohmann::json& description) const override { return Assets::mesh(description); }
};
}  // namespace

const TemplateResources& TemplateResources::assets() {
    static const AssetResources r;
    return r;
}

}  // namespace platform
