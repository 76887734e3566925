#pragma once
// A sprite group: its manifest (sprites.json) expanded into SVG sources, the
// rasterised sprites packed into pages of at most 2048 x 2048 with 2 px of
// extruded edge around each, and the atlas.json that describes them.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/atlas/template.h"
#include "tools/common/image.h"
#include "tools/common/tables.h"

namespace tools {

struct SpriteSource {
    std::string name;
    std::string svg;                  // expanded SVG text
    std::array<double, 4> border{};   // 9-slice, design units: left, bottom, right, top
    std::array<double, 2> pivot{0.5, 0.5};
    std::string where;                // source file, for messages
};

struct GroupManifest {
    std::string folder;  // resource folder, e.g. "Texture/part1/ui"
    double scale = 2;    // texture pixels per design unit
    std::vector<SpriteSource> sprites;
};

// Reads <groupDir>/sprites.json and expands it against the tables and the
// shared art descriptions in `artRoot` (parts/, generals.json, kingdoms.json).
GroupManifest loadGroup(const std::filesystem::path& groupDir, const std::filesystem::path& artRoot,
                        const Tables& tables);

struct PackedSprite {
    std::string name;
    int page = 0, x = 0, y = 0, w = 0, h = 0;
    std::array<double, 2> pivot{0.5, 0.5};
    std::array<int, 4> border{};  // texture pixels
};

struct Atlas {
    double scale = 1;
    std::vector<Image> pages;
    std::vector<PackedSprite> sprites;
    std::string json() const;
};

// Packs rasterised sprites (in the order given, which is kept in the JSON).
Atlas packAtlas(const std::vector<std::pair<SpriteSource, Image>>& sprites, double scale, int padding = 2);

}  // namespace tools
