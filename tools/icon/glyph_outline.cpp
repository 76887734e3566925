/*
 * Turns a line of text into one SVG path string by walking FreeType outlines. outlineText goes
 * over the text twice: the first pass sums the advances, the second decomposes each glyph at its
 * pen position. FreeType drives the callbacks below, which reach the current glyph's string
 * through the Pen passed as the user pointer.
 */
#include "tools/icon/glyph_outline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <memory>

#include "tools/common/files.h"

namespace tools {
namespace {

// Font units (26.6 fixed point at the em size of 1024) to icon units.
struct Pen {
    std::string* out;
    double scale, x0;
    // x0 is already in icon units, so it is added after scaling; y is negated because font
    // outlines point up and SVG points down.
    std::string point(const FT_Vector* v) const {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f %.2f", x0 + static_cast<double>(v->x) * scale,
                      -static_cast<double>(v->y) * scale);
        return buf;
    }
};

// FreeType reports no end of contour, so each new one closes the one before; the last is closed by
// outlineText. Returning 0 lets the decomposition go on.
int moveTo(const FT_Vector* to, void* user) {
    auto* p = static_cast<Pen*>(user);
    if (!p->out->empty()) *p->out += "Z";
    *p->out += "M" + p->point(to);
    return 0;
}
int lineTo(const FT_Vector* to, void* user) {
    auto* p = static_cast<Pen*>(user);
    *p->out += "L" + p->point(to);
    return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* p = static_cast<Pen*>(user);
    *p->out += "Q" + p->point(c) + " " + p->point(to);
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* p = static_cast<Pen*>(user);
    *p->out += "C" + p->point(c1) + " " + p->point(c2) + " " + p->point(to);
    return 0;
}

}  // namespace

OutlinedText outlineText(const std::filesystem::path& fontFile, const std::string& family, const std::u32string& text,
                         double size, double letterSpacing) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) throw ToolError("FreeType cannot start");
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libGuard(lib, FT_Done_FreeType);
    const std::string file = u8(fontFile);
    FT_Face face = nullptr;
    // The real count is known only once a face is open, so 1 gets the loop started.
    FT_Long faces = 1;
    for (FT_Long i = 0; i < faces; ++i) {
        FT_Face f = nullptr;
        if (FT_New_Face(lib, file.c_str(), i, &f)) throw ToolError(file + ": not a font FreeType can read");
        faces = f->num_faces;
        if (family.empty() || (f->family_name && family == f->family_name)) {
            face = f;
            break;
        }
        FT_Done_Face(f);
    }
    if (!face) throw ToolError(file + ": has no face \"" + family + "\"");
    // Declared after libGuard and so destroyed before it: the face must go while its library still
    // lives.
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, FT_Done_Face);
    constexpr FT_F26Dot6 kEm = 1024;
    FT_Set_Char_Size(face, kEm * 64, 0, 72, 72);
    // At 72 dpi an em spans 1024 * 64 = 65536 units, so with size 86 an advance of 65536 becomes
    // 86.
    const double scale = size / (static_cast<double>(kEm) * 64.0);

    // The line's width first, so that it can be centred.
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const FT_UInt g = FT_Get_Char_Index(face, text[i]);
        if (g == 0) throw ToolError(file + ": no glyph for U+" + std::to_string(static_cast<unsigned>(text[i])));
        if (FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) throw ToolError(file + ": a glyph cannot be loaded");
        // Spacing goes between characters only: two full-em glyphs at size 86 and spacing 4 give
        // 176, so the pen starts at -88 and the second glyph at 2.
        width += static_cast<double>(face->glyph->advance.x) * scale + (i + 1 < text.size() ? letterSpacing : 0);
    }
    OutlinedText out;
    out.width = width;
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    double x = -width / 2;
    for (char32_t c : text) {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
        Pen pen{&out.path, scale, x};
        // A fresh string per glyph keeps moveTo from adding a second Z after the previous glyph's.
        // A blank such as a space leaves it empty and only moves the pen.
        std::string glyph;
        pen.out = &glyph;
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &pen);
        if (!glyph.empty()) out.path += glyph + "Z";
        x += static_cast<double>(face->glyph->advance.x) * scale + letterSpacing;
    }
    return out;
}

}  // namespace tools
