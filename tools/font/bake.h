#pragma once
// The font baker: draws a character set with FreeType in one style (a fill,
// optionally a vertical gradient, an outline and a drop shadow), packs the
// glyphs into one page and describes them in the BMFont text format.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/colour.h"
#include "tools/common/image.h"
#include "tools/font/charset.h"

namespace tools {

struct FontStyle {
    std::string name;          // resource name: <name>.fnt, <name>_0.png
    std::string file;          // font file (a .ttc or .otf)
    std::string family;        // face within a collection, e.g. "Noto Sans CJK SC"
    int size = 32;             // pixel size of the em
    double lineHeight = 1.3;   // line distance as a multiple of the size
    double emTop = 0.88;       // top of the ideographic em box above the baseline, in ems
    std::vector<std::pair<double, Rgba>> fill;  // gradient stops from the em top (0) to its bottom (1)
    double outline = 0;        // outline width in pixels
    Rgba outlineColour;
    double shadowX = 0, shadowY = 0, shadowBlur = 0;
    Rgba shadowColour{0, 0, 0, 0};
    int advanceExtra = -1;     // added to every advance; -1: the outline width
    // A font that shows only some texts (the digits, the titles) holds only
    // their characters and the base ones; without, it holds every character of
    // the game's texts.
    std::optional<FontSources> shows;
};

struct BakedGlyph {
    char32_t id = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

struct BakedFont {
    FontStyle style;
    std::string face;  // the face's full family name
    int lineHeight = 0, base = 0;
    Image page;
    std::vector<BakedGlyph> glyphs;  // by ascending id
    std::string fnt() const;         // the description text
};

// Reads the styles of a fonts.json document.
std::vector<FontStyle> parseFontStyles(const std::string& json, const std::string& where);

// Bakes `chars`; a character the font has no glyph for throws ToolError
// naming it, so a text can never show a missing glyph unnoticed.
BakedFont bakeFont(const FontStyle& style, const std::filesystem::path& fontFile, const std::u32string& chars);

}  // namespace tools
