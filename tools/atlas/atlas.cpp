/*
 * Turns a group's sprites.json and its SVG templates into named sprite sources, then packs their
 * images into atlas pages with a JSON index. loadGroup repeats each manifest entry over the rows
 * from rowsOf and expands the name, the path and the SVG text with that row's variables. packAtlas
 * takes the sources paired with their images and returns pages and placements, which Atlas::json
 * writes out. Bad manifests and images that do not fit a page end in a ToolError that names the
 * place.
 */
#include "tools/atlas/atlas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "tools/common/files.h"
#include "tools/common/pack.h"

namespace tools {

using nlohmann::json;

namespace {

json readJson(const std::filesystem::path& file) {
    try {
        // The last argument lets the files contain comments. Only JSON errors are reworded here;
        // those of readText pass through as they are.
        return json::parse(readText(file), nullptr, true, true);
    } catch (const json::exception& e) {
        throw ToolError(u8(file) + ": not valid JSON: " + e.what());
    }
}

// Values that are not strings become their JSON text, so 12 gives "12" and true gives "true". Null
// stands for no variables.
Vars varsOf(const json& obj, const std::string& where) {
    Vars v;
    if (obj.is_null()) return v;
    if (!obj.is_object()) throw ToolError(where + ": \"vars\" must be an object");
    for (auto it = obj.begin(); it != obj.end(); ++it)
        v[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    return v;
}

// The rows a manifest entry is repeated over ("each"), as variable sets.
std::vector<Vars> rowsOf(const std::string& each, const json& entry, const std::filesystem::path& artRoot,
                         const Tables& t, const std::string& where) {
    std::vector<Vars> rows;
    // One row without variables, so that a plain entry yields one sprite; an empty list would
    // yield none.
    if (each.empty()) return {Vars{}};
    if (each == "items") {
        for (const auto& it : t.items) rows.push_back({{"Name", it.name}});
    } else if (each == "generals") {
        const auto descFile = artRoot / "generals.json";
        // A missing file counts as empty, so the error that follows names the descriptions that
        // are needed.
        const json desc = std::filesystem::exists(descFile) ? readJson(descFile) : json::object();
        const auto kingdomFile = artRoot / "kingdoms.json";
        const json kingdoms = std::filesystem::exists(kingdomFile) ? readJson(kingdomFile) : json::object();
        std::string missing;
        for (const auto& g : t.generals) {
            Vars v{{"Name", g.name}, {"guojia", g.guojia}, {"ID", std::to_string(g.id)},
                   {"color", g.color >= 1 && g.color <= 6 ? rankColourNames()[static_cast<size_t>(g.color - 1)] : ""}};
            // Names are collected so that one error lists all generals without a description. A
            // missing kingdom stops the run at once.
            if (!desc.contains(g.name)) { missing += " " + g.name; continue; }
            // The description wins over the table's values of the same key, and the kingdom's
            // colours, written later, win over both.
            for (auto& [k, val] : varsOf(desc[g.name], u8(descFile))) v[k] = val;
            // The kingdom's colours, for backgrounds and banners.
            if (!kingdoms.contains(g.guojia))
                throw ToolError(u8(kingdomFile) + ": no description for the kingdom \"" + g.guojia + "\" of " + g.name);
            const Vars kv = varsOf(kingdoms[g.guojia], u8(kingdomFile));
            for (const char* k : {"main", "light", "dark", "char"}) {
                auto it = kv.find(k);
                if (it == kv.end()) throw ToolError(u8(kingdomFile) + ": the kingdom \"" + g.guojia + "\" needs \"" + k + "\"");
                // "light" becomes "kingdomLight", while "main" is stored as plain "kingdom".
                std::string key = std::string("kingdom") + static_cast<char>(std::toupper(k[0])) + (k + 1);
                v[std::string(k) == "main" ? "kingdom" : key] = it->second;
            }
            rows.push_back(std::move(v));
        }
        if (!missing.empty())
            throw ToolError(u8(descFile) + ": no portrait description for the generals:" + missing);
    } else if (each == "kingdoms") {
        const auto descFile = artRoot / "kingdoms.json";
        const json desc = std::filesystem::exists(descFile) ? readJson(descFile) : json::object();
        std::set<std::string> seen;
        for (const auto& g : t.generals) {
            // Many generals share a kingdom; only the first of each adds a row, so rows follow the
            // order of first appearance.
            if (!seen.insert(g.guojia).second) continue;
            if (!desc.contains(g.guojia))
                throw ToolError(u8(descFile) + ": no emblem description for the kingdom \"" + g.guojia + "\"");
            Vars v = varsOf(desc[g.guojia], u8(descFile));
            v["guojia"] = g.guojia;
            rows.push_back(std::move(v));
        }
    } else if (each == "colours") {
        const json& colours = entry.contains("colours") ? entry["colours"] : json();
        // The fixed list of rank colours sets the rows and their order. The entry has to cover all
        // of them, and names outside the list are ignored.
        for (const auto& name : rankColourNames()) {
            if (!colours.is_object() || !colours.contains(name))
                throw ToolError(where + ": \"colours\" has no entry for the rank colour \"" + name + "\"");
            Vars v = varsOf(colours[name], where);
            v["color"] = name;
            rows.push_back(std::move(v));
        }
    } else if (each == "amounts") {
        const json& amounts = entry.contains("amounts") ? entry["amounts"] : json();
        if (!amounts.is_array()) throw ToolError(where + ": \"amounts\" must be a list of numbers");
        for (const auto& a : amounts) rows.push_back({{"amount", a.dump()}});
    } else {
        throw ToolError(where + ": unknown \"each\": \"" + each + "\"");
    }
    return rows;
}

std::array<double, 4> quad(const json& e, const char* key, std::array<double, 4> def, const std::string& where) {
    if (!e.contains(key)) return def;
    const auto& a = e[key];
    if (!a.is_array() || a.size() != 4) throw ToolError(where + ": \"" + key + "\" must be four numbers");
    return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>(), a[3].get<double>()};
}

}  // namespace

GroupManifest loadGroup(const std::filesystem::path& groupDir, const std::filesystem::path& artRoot,
                        const Tables& tables) {
    const auto file = groupDir / "sprites.json";
    const std::string where = u8(file);
    const json doc = readJson(file);
    GroupManifest g;
    g.folder = doc.value("folder", "");
    g.scale = doc.value("scale", 2.0);
    if (g.folder.empty()) throw ToolError(where + ": \"folder\" is required");
    if (!doc.contains("sprites") || !doc["sprites"].is_array()) throw ToolError(where + ": \"sprites\" must be a list");
    std::set<std::string> names;
    for (const auto& e : doc["sprites"]) {
        const std::string each = e.value("each", "");
        const Vars base = varsOf(e.contains("vars") ? e["vars"] : json(), where);
        for (const Vars& row : rowsOf(each, e, artRoot, tables, where)) {
            // Later layers win: the entry's own variables first, then the row's, then the finished
            // name.
            Vars v = base;
            for (const auto& [k, val] : row) v[k] = val;
            SpriteSource s;
            s.name = expandName(e.value("name", ""), v, where);
            if (s.name.empty()) throw ToolError(where + ": every sprite needs a \"name\"");
            // Checked after expansion, so an entry repeated over several rows fails here on the
            // second row if its name uses no variable that differs.
            if (!names.insert(s.name).second) throw ToolError(where + ": the sprite \"" + s.name + "\" is listed twice");
            // Set only once the name is expanded, so the path and the SVG text can use it.
            v["name"] = s.name;
            // Manifest text is UTF-8, and u8path reads it as such whatever the platform's narrow
            // encoding is.
            const auto svgFile = groupDir / std::filesystem::u8path(expandName(e.value("svg", ""), v, where));
            if (!std::filesystem::exists(svgFile))
                throw ToolError(where + ": the sprite \"" + s.name + "\" has no source " + u8(svgFile));
            s.where = u8(svgFile) + " (sprite \"" + s.name + "\")";
            s.svg = expandTemplate(readText(svgFile), v, artRoot / "parts", s.where);
            // Kept in unscaled units here; packAtlas multiplies it by the scale.
            s.border = quad(e, "border", {0, 0, 0, 0}, where);
            if (e.contains("pivot")) s.pivot = {e["pivot"][0].get<double>(), e["pivot"][1].get<double>()};
            g.sprites.push_back(std::move(s));
        }
    }
    return g;
}

Atlas packAtlas(const std::vector<std::pair<SpriteSource, Image>>& sprites, double scale, int padding) {
    Atlas a;
    a.scale = scale;
    std::vector<size_t> left(sprites.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    // Indexed like the input, so the result keeps the input order whichever page a sprite lands
    // on.
    std::vector<PackedSprite> placed(sprites.size());
    // The last page size is taken as the largest, and its first number limits both sides of an
    // image.
    const int maxSide = pageSizes().back().first;
    for (const auto& [src, img] : sprites)
        if (img.width + 2 * padding > maxSide || img.height + 2 * padding > maxSide)
            throw ToolError(src.where + ": " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                            " pixels is larger than a page");
    while (!left.empty()) {
        const int page = static_cast<int>(a.pages.size());
        std::vector<PackRect> rects;
        for (size_t i : left) rects.push_back({sprites[i].second.width + 2 * padding, sprites[i].second.height + 2 * padding});
        // The smallest page that takes everything left; else a full page and go on.
        std::pair<int, int> size = pageSizes().back();
        for (const auto& s : pageSizes()) {
            // packRects writes into its argument, so each size is tried on a copy and a failed try
            // leaves no marks.
            auto trial = rects;
            if (packRects(trial, s.first, s.second)) { size = s; break; }
        }
        // If no page takes everything, this fills the last size as far as it goes; what stays
        // unpacked moves on to the next page.
        packRects(rects, size.first, size.second);
        const auto [pageW, pageH] = coveredSize(rects, size.first, size.second);
        Image pageImg(pageW, pageH);
        std::vector<size_t> rest;
        for (size_t k = 0; k < left.size(); ++k) {
            const size_t i = left[k];
            if (!rects[k].packed) { rest.push_back(i); continue; }
            const Image& img = sprites[i].second;
            // The packed rectangle includes the padding, while the stored position is that of the
            // image: a rectangle at 0, 0 with padding 2 puts it at 2, 2.
            const int x = rects[k].x + padding, y = rects[k].y + padding;
            // Extrude the edge pixels into the padding so filtering never reaches a neighbour.
            for (int dy = -padding; dy < img.height + padding; ++dy)
                for (int dx = -padding; dx < img.width + padding; ++dx) {
                    // Clamping repeats the border pixels: for a width of 10 and padding 2, dx runs
                    // from -2 to 11 and reads columns 0, 0, 0 to 9, 9, 9.
                    const int sx = std::clamp(dx, 0, img.width - 1), sy = std::clamp(dy, 0, img.height - 1);
                    std::memcpy(pageImg.at(x + dx, y + dy), img.at(sx, sy), 4);
                }
            auto& p = placed[i];
            p.name = sprites[i].first.name;
            p.page = page;
            p.x = x; p.y = y; p.w = img.width; p.h = img.height;
            p.pivot = sprites[i].first.pivot;
            // Borders follow the image into pixels and are rounded: 7.5 at scale 2 becomes 15.
            for (int b = 0; b < 4; ++b) p.border[static_cast<size_t>(b)] = static_cast<int>(std::lround(sprites[i].first.border[static_cast<size_t>(b)] * scale));
        }
        // A round that places nothing would repeat for ever with the same list.
        if (rest.size() == left.size()) throw ToolError("sprites cannot be packed");
        // Pushed after the sprites took the page's number from pages.size(), so that number is its
        // index.
        a.pages.push_back(std::move(pageImg));
        left = std::move(rest);
    }
    a.sprites = std::move(placed);
    return a;
}

std::string Atlas::json() const {
    // The ordered type keeps keys in the order written here, so equal input gives equal text.
    nlohmann::ordered_json doc;
    // Grows with the scale, so art drawn at scale 2 has 200 pixels to the unit and keeps its size
    // in units.
    doc["pixelsPerUnit"] = 100.0 * scale;
    doc["pages"] = nlohmann::ordered_json::array();
    // The number in the file name is the index that each sprite's "page" refers to.
    for (size_t i = 0; i < pages.size(); ++i) doc["pages"].push_back("atlas_" + std::to_string(i) + ".png");
    doc["sprites"] = nlohmann::ordered_json::array();
    for (const auto& s : sprites) {
        nlohmann::ordered_json e;
        e["name"] = s.name;
        e["page"] = s.page;
        e["x"] = s.x; e["y"] = s.y; e["w"] = s.w; e["h"] = s.h;
        e["pivot"] = {s.pivot[0], s.pivot[1]};
        e["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
        doc["sprites"].push_back(e);
    }
    return doc.dump(1) + "\n";
}

}  // namespace tools
