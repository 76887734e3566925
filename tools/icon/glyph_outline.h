#pragma once
// A line of text as SVG path data: the glyph outlines of one face of a font
// file, laid out along a baseline at y = 0 and centred on x = 0, in units of
// `size` per em, y down as in SVG. A character the face lacks throws ToolError.
#include <filesystem>
#include <string>

namespace tools {

struct OutlinedText {
    std::string path;  // SVG path data
    double width = 0;  // advance width of the whole line
};

OutlinedText outlineText(const std::filesystem::path& fontFile, const std::string& family, const std::u32string& text,
                         double size, double letterSpacing = 0);

}  // namespace tools
