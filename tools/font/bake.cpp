/*
 * Turns style descriptions and a font file into a bitmap font held in memory. parseFontStyles
 * checks the JSON and fills in defaults; bakeFont rasterises each character into a cell of its
 * own, composing shadow, outline and fill, and looks for a page once all cells are known. Glyph
 * records and cells grow side by side, so a cell's index is also its glyph's index. BakedFont::fnt
 * then prints the numbers bakeFont left behind. Problems the code checks for are thrown as
 * ToolError, so no half-baked font is returned.
 */
#include "tools/font/bake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <nlohmann/json.hpp>

#include "tools/common/files.h"
#include "tools/common/pack.h"
#include "tools/common/utf8.h"

namespace tools {

namespace {

// Pads to at least four digits and grows beyond that: U+0041, U+20BB7.
std::string hex(char32_t c) {
    char b[16];
    std::snprintf(b, sizeof b, "U+%04X", static_cast<unsigned>(c));
    return b;
}

// A coverage mask (0..1) placed relative to the pen: left, top above the baseline.
struct Mask {
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<float> a;
    // Anything outside the mask counts as uncovered, which lets bakeFont sample with shifted
    // coordinates over a whole cell without clipping first.
    float at(int x, int y) const {  // x, y in mask pixels
        if (x < 0 || y < 0 || x >= w || y >= h) return 0.f;
        return a[static_cast<size_t>(y * w + x)];
    }
};

// The caller keeps ownership of `glyph`: with the last argument 0, FreeType leaves it alone and
// puts a new bitmap glyph into g, which is freed here. A glyph that cannot be rendered gives an
// empty mask.
Mask toMask(FT_Glyph glyph) {
    Mask m;
    FT_Glyph g = glyph;
    if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 0)) return m;
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(g);
    m.left = bg->left;
    m.top = bg->top;
    m.w = static_cast<int>(bg->bitmap.width);
    m.h = static_cast<int>(bg->bitmap.rows);
    m.a.resize(static_cast<size_t>(m.w) * static_cast<size_t>(m.h));
    // Rows of the FreeType bitmap lie `pitch` bytes apart, which can be more than the width, while
    // the mask is packed tightly at w per row.
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            m.a[static_cast<size_t>(y * m.w + x)] = bg->bitmap.buffer[y * bg->bitmap.pitch + x] / 255.f;
    FT_Done_Glyph(g);
    return m;
}

// Averages over 2r + 1 pixels along rows, then along columns, and does both twice for a softer
// falloff than a single box gives. Past the edge the border pixel is repeated. With r = 2, a lone
// pixel of 1 becomes five of 0.2 after the first row step. A radius of 0 leaves the mask as it is.
void boxBlur(std::vector<float>& a, int w, int h, int r) {
    if (r <= 0) return;
    std::vector<float> t(a.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) {
                    const int xx = std::clamp(x + k, 0, w - 1);
                    s += a[static_cast<size_t>(y * w + xx)];
                }
                // Goes to a second buffer, since an average written back in place would feed into
                // its neighbours' sums.
                t[static_cast<size_t>(y * w + x)] = s / static_cast<float>(2 * r + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) {
                    const int yy = std::clamp(y + k, 0, h - 1);
                    s += t[static_cast<size_t>(yy * w + x)];
                }
                a[static_cast<size_t>(y * w + x)] = s / static_cast<float>(2 * r + 1);
            }
    }
}

// Needs the stops in ascending order. Positions beyond either end take the end colour, and no
// stops at all means white. With stops at 0, 0.5 and 1, t = 0.75 falls halfway between the second
// and the third.
Rgba gradientAt(const std::vector<std::pair<double, Rgba>>& stops, double t) {
    if (stops.empty()) return {1, 1, 1, 1};
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            const auto& [t0, c0] = stops[i - 1];
            const auto& [t1, c1] = stops[i];
            // The lower limit keeps two stops at the same position from dividing by zero.
            const float k = static_cast<float>((t - t0) / std::max(1e-9, t1 - t0));
            return {c0.r + (c1.r - c0.r) * k, c0.g + (c1.g - c0.g) * k, c0.b + (c1.b - c0.b) * k, c0.a + (c1.a - c0.a) * k};
        }
    }
    return stops.back().second;
}

// Owns the FreeType library. bakeFont declares it before the face and the stroker, so it is
// destroyed after them, as FreeType needs.
struct FtLibrary {
    FT_Library lib = nullptr;
    FtLibrary() { if (FT_Init_FreeType(&lib)) throw ToolError("FreeType cannot start"); }
    ~FtLibrary() { FT_Done_FreeType(lib); }
};

}  // namespace

std::vector<FontStyle> parseFontStyles(const std::string& text, const std::string& where) {
    nlohmann::json doc;
    try {
        // The two flags make the parser throw on errors and accept comments in the file.
        doc = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        throw ToolError(where + ": not valid JSON: " + e.what());
    }
    if (!doc.is_object() || !doc.contains("fonts") || !doc["fonts"].is_array())
        throw ToolError(where + ": expected {\"fonts\": [...]}");
    std::vector<FontStyle> out;
    for (const auto& f : doc["fonts"]) {
        FontStyle s;
        s.name = f.value("name", "");
        // Later messages carry this prefix, so an error names both the document and the font.
        const std::string w = where + ": font \"" + s.name + "\"";
        if (s.name.empty()) throw ToolError(where + ": every font needs a \"name\"");
        s.file = f.value("file", "");
        s.family = f.value("family", "");
        s.size = f.value("size", 32);
        s.lineHeight = f.value("lineHeight", 1.3);
        s.emTop = f.value("emTop", 0.88);
        if (s.size < 6 || s.size > 200) throw ToolError(w + ": size must be 6 to 200 pixels");
        if (f.contains("fill")) {
            const auto& fill = f["fill"];
            if (fill.is_string()) {
                s.fill.push_back({0.0, parseColour(fill.get<std::string>(), w)});
            } else if (fill.is_array()) {
                // A list of colours is spread evenly from top to bottom: three land at 0, 0.5 and
                // 1. A single one sits at 0, which also avoids dividing by n - 1 = 0.
                const size_t n = fill.size();
                for (size_t i = 0; i < n; ++i)
                    s.fill.push_back({n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0,
                                      parseColour(fill[i].get<std::string>(), w)});
            }
        }
        if (s.fill.empty()) s.fill.push_back({0.0, Rgba{1, 1, 1, 1}});
        // Without this block the width stays 0, and bakeFont then creates no stroker.
        if (f.contains("outline")) {
            s.outline = f["outline"].value("width", 0.0);
            s.outlineColour = parseColour(f["outline"].value("colour", "#000000"), w);
        }
        // Without this block the shadow colour keeps its alpha of 0, which bakeFont takes as no
        // shadow. An empty block still turns on the defaults given here.
        if (f.contains("shadow")) {
            const auto& sh = f["shadow"];
            s.shadowX = sh.value("x", 0.0);
            s.shadowY = sh.value("y", 2.0);
            s.shadowBlur = sh.value("blur", 0.0);
            s.shadowColour = parseColour(sh.value("colour", "#00000080"), w);
        }
        s.advanceExtra = f.value("advanceExtra", -1);
        if (f.contains("shows")) {
            const auto& sh = f["shows"];
            // An empty "shows" object still sets the optional, with no columns; that differs from
            // leaving "shows" out, which leaves the optional unset.
            FontSources src;
            if (!sh.is_object() || (sh.contains("columns") && !sh["columns"].is_array()))
                throw ToolError(w + ": \"shows\" is {\"columns\": [\"TABLE.COLUMN\", ...]}");
            for (const auto& c : sh.value("columns", nlohmann::json::array())) {
                if (!c.is_string()) throw ToolError(w + ": \"shows\" columns are texts");
                src.columns.push_back(c.get<std::string>());
            }
            s.shows = std::move(src);
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Takes the characters in any order and with repeats. Throws ToolError if the file or face cannot
// be used, a glyph is missing or fails to load, or the glyphs do not fit one page.
BakedFont bakeFont(const FontStyle& st, const std::filesystem::path& fontFile, const std::u32string& chars) {
    FtLibrary ft;
    const std::string path = u8(fontFile);
    FT_Face face = nullptr;
    // Find the face of the collection by its family name.
    FT_Long faces = 1;
    // The number of faces is known once the first one is open, so the loop starts with a limit of
    // 1 and raises it from there. An empty family accepts the first face. Faces that do not match
    // are closed at once; the match stays open for the guard below.
    for (FT_Long i = 0; i < faces; ++i) {
        FT_Face f = nullptr;
        if (FT_New_Face(ft.lib, path.c_str(), i, &f)) throw ToolError(path + ": not a font FreeType can read");
        faces = f->num_faces;
        if (st.family.empty() || (f->family_name && st.family == f->family_name)) { face = f; break; }
        FT_Done_Face(f);
    }
    if (!face) throw ToolError(path + ": has no face \"" + st.family + "\"");
    // From here on a throw also releases the face, and does so before the library is closed.
    std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceGuard(face, FT_Done_Face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(st.size));

    FT_Stroker stroker = nullptr;
    if (st.outline > 0) {
        FT_Stroker_New(ft.lib, &stroker);
        // The stroker takes its radius in 1/64 pixel: an outline of 1.5 becomes 96.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(st.outline * 64)), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    // With no outline the pointer is null, and unique_ptr does not call its deleter for null.
    std::unique_ptr<FT_StrokerRec_, decltype(&FT_Stroker_Done)> strokerGuard(stroker, FT_Stroker_Done);

    BakedFont out;
    out.style = st;
    out.face = face->family_name ? face->family_name : st.name;
    out.lineHeight = static_cast<int>(std::lround(st.size * st.lineHeight));
    // Centre the ideographic em box (emTop above the baseline, 1 em tall) in the line.
    const double emTopPx = st.emTop * st.size;
    // With size 32, line height 1.3 and emTop 0.88: the line is 41.6, rounded to 42, the em top is
    // 28.16 above the baseline, and the base is 5 + 28.16, rounded to 33.
    out.base = static_cast<int>(std::lround((out.lineHeight - st.size) / 2.0 + emTopPx));
    // An explicit 0 is kept as no extra advance; a negative value stands for the rounded outline
    // width, so outlined letters are set further apart.
    const int extra = st.advanceExtra >= 0 ? st.advanceExtra : static_cast<int>(std::lround(st.outline));

    std::vector<char32_t> ids(chars.begin(), chars.end());
    // unique drops just adjacent repeats, so the sort must come first; it also gives the glyph
    // list its ascending ids.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::vector<Image> cells;
    std::string missing;
    for (char32_t c : ids) {
        const FT_UInt gi = FT_Get_Char_Index(face, c);
        // Missing characters are collected and thrown together after the loop, so one run names
        // them all. The space and the ideographic space are exempt from this check.
        if (!gi && c != 0x20 && c != 0x3000) {
            missing += " " + encodeUtf8(c) + " (" + hex(c) + ")";
            continue;
        }
        // Embedded bitmaps are refused because the stroker below works on outlines.
        if (FT_Load_Glyph(face, gi, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT))
            throw ToolError(path + ": glyph " + hex(c) + " cannot be loaded");
        BakedGlyph g;
        g.id = c;
        // FreeType gives the advance in 1/64 pixel: 2048 is 32 pixels, before the extra is added.
        g.xadvance = static_cast<int>(std::lround(face->glyph->advance.x / 64.0)) + extra;
        FT_Glyph glyph = nullptr;
        FT_Get_Glyph(face->glyph, &glyph);
        Mask fill = toMask(glyph);
        Mask line;
        if (stroker) {
            FT_Glyph sg = nullptr;
            // Stroking replaces the glyph it is given and frees the old one, so it works on a
            // copy. The outer border is requested, whose shape takes in the letter's body as well
            // as the rim around it.
            FT_Glyph_Copy(glyph, &sg);
            FT_Glyph_StrokeBorder(&sg, stroker, 0, 1);
            line = toMask(sg);
            FT_Done_Glyph(sg);
        }
        FT_Done_Glyph(glyph);
        // The silhouette that casts the shadow: the outlined shape if there is one, otherwise the
        // plain letter.
        const Mask& body = stroker ? line : fill;
        if (fill.w == 0 || fill.h == 0) {  // blank glyph: only an advance
            // The record and an empty cell are added together to keep both lists in step; the
            // empty cell is skipped when packing.
            out.glyphs.push_back(g);
            cells.emplace_back();
            continue;
        }
        // Cell bounds relative to the pen, y up: union of the layers plus 1 px.
        const int blur = static_cast<int>(std::ceil(st.shadowBlur));
        const bool shadow = st.shadowColour.a > 0;
        int l = std::min(fill.left, body.left), t = std::max(fill.top, body.top);
        int r = std::max(fill.left + fill.w, body.left + body.w), b = std::min(fill.top - fill.h, body.top - body.h);
        if (shadow) {
            const int sx = static_cast<int>(std::lround(st.shadowX)), sy = static_cast<int>(std::lround(st.shadowY));
            // shadowY counts downwards but these bounds count upwards, hence the minus signs
            // below. For a body from 20 down to 8, with y 2 and blur 1, the shadow asks for a top
            // of 19, so 20 stays, and moves the bottom to 5.
            l = std::min(l, body.left + sx - blur);
            r = std::max(r, body.left + body.w + sx + blur);
            t = std::max(t, body.top - sy + blur);
            b = std::min(b, body.top - body.h - sy - blur);
        }
        l -= 1; t += 1; r += 1; b -= 1;
        const int w = r - l, h = t - b;
        // Layers in premultiplied colour, composed shadow, outline, fill.
        std::vector<float> acc(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0.f);
        // Puts a colour over what the pixel already holds, with coverage scaling its alpha.
        // Half-covered white over opaque black gives 0.5 in each colour channel and stays opaque.
        auto over = [&](int x, int y, const Rgba& col, float cov) {
            const float a = col.a * cov;
            if (a <= 0) return;
            float* p = &acc[static_cast<size_t>((y * w + x) * 4)];
            p[0] = col.r * a + p[0] * (1 - a);
            p[1] = col.g * a + p[1] * (1 - a);
            p[2] = col.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        };
        if (shadow) {
            std::vector<float> sm(static_cast<size_t>(w) * static_cast<size_t>(h), 0.f);
            const int sx = static_cast<int>(std::lround(st.shadowX)), sy = static_cast<int>(std::lround(st.shadowY));
            // Turns cell pixels into mask pixels: x + l is the distance from the pen, and taking
            // off body.left gives the mask column. Rows work the same way from the two tops.
            // Subtracting the offset moves the shadow right and down for positive values.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    sm[static_cast<size_t>(y * w + x)] = body.at(x + l - body.left - sx, y - (t - body.top) - sy);
            boxBlur(sm, w, h, blur);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) over(x, y, st.shadowColour, sm[static_cast<size_t>(y * w + x)]);
        }
        // The outline mask also covers the inside of the letter, so the fill must be drawn after
        // it. Under a partly transparent fill the outline colour shows through.
        if (stroker)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) over(x, y, st.outlineColour, line.at(x + l - line.left, y - (t - line.top)));
        for (int y = 0; y < h; ++y) {
            // Gradient position by height within the em box, the same for every glyph.
            const double above = t - y - 0.5;  // pixel centre above the baseline
            // With size 32 and an em top of 28.16, a row 12.5 above the baseline gets 15.66 / 32,
            // about 0.49. Rows outside the em box, such as descenders, take the nearest end
            // colour.
            const Rgba shade = gradientAt(st.fill, (emTopPx - above) / st.size);
            for (int x = 0; x < w; ++x) over(x, y, shade, fill.at(x + l - fill.left, y - (t - fill.top)));
        }
        Image cell(w, h);
        // The layers were summed in premultiplied form, and the page stores plain colour, so each
        // channel is divided by alpha. Fully clear pixels get 0 instead of a division by zero.
        for (int i = 0; i < w * h; ++i) {
            const float* p = &acc[static_cast<size_t>(i * 4)];
            uint8_t* q = &cell.px[static_cast<size_t>(i * 4)];
            const float a = p[3];
            for (int k = 0; k < 3; ++k)
                q[k] = static_cast<uint8_t>(std::lround(std::clamp(a > 0 ? p[k] / a : 0.f, 0.f, 1.f) * 255));
            q[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
        }
        g.w = w;
        g.h = h;
        g.xoffset = l;
        // yoffset runs from the top of the line down to the cell: a base of 33 and a cell top 25
        // above the baseline give 8. xoffset is negative when the cell reaches left of the pen.
        g.yoffset = out.base - t;
        out.glyphs.push_back(g);
        cells.push_back(std::move(cell));
    }
    if (!missing.empty())
        throw ToolError("font \"" + st.name + "\" (" + path + ") has no glyph for:" + missing);

    // One page: the smallest that holds every glyph with 2 px between them.
    const int gap = 2;
    std::vector<PackRect> rects;
    // Maps a packed rectangle back to its glyph, as blank ones get no rectangle: if glyph 0 is
    // blank, index[0] is 1.
    std::vector<size_t> index;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].width == 0) continue;
        rects.push_back({cells[i].width + gap, cells[i].height + gap});
        index.push_back(i);
    }
    bool done = false;
    for (const auto& [pw, ph] : pageSizes()) {
        // Each page size is tried on a fresh copy, so a failed attempt cannot disturb the next.
        // The first size that fits wins, which makes the order of pageSizes matter.
        auto trial = rects;
        if (packRects(trial, pw - gap, ph - gap)) {
            rects = trial;
            // The glyphs sit `gap` in from the packed place, with `gap` free beyond the last.
            const auto [cw, ch] = coveredSize(rects, pw, ph, 2 * gap);
            out.page = Image(cw, ch);
            done = true;
            break;
        }
    }
    if (!done)
        throw ToolError("font \"" + st.name + "\": " + std::to_string(ids.size()) +
                        " characters do not fit one 2048 x 2048 page at size " + std::to_string(st.size));
    // The pairing through index relies on the rectangles keeping their order. A 10 pixel wide
    // glyph packed at 0 covers 2 to 11; a neighbour packed at 12 starts at 14, leaving two columns
    // free between them.
    for (size_t k = 0; k < rects.size(); ++k) {
        auto& g = out.glyphs[index[k]];
        g.x = rects[k].x + gap;
        g.y = rects[k].y + gap;
        out.page.blit(cells[index[k]], g.x, g.y);
    }
    // Must follow the last blit, since it works on the colours of the finished page.
    bleedColour(out.page, 3);
    return out;
}

std::string BakedFont::fnt() const {
    std::string s;
    char line[512];
    // The spacing of 2,2 is written out by hand and matches `gap` in bakeFont, so the two have to
    // change together.
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=2,2 outline=%d\n",
                  face.c_str(), style.size, static_cast<int>(std::lround(style.outline)));
    s += line;
    std::snprintf(line, sizeof line,
                  "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 "
                  "greenChnl=0 blueChnl=0\n",
                  lineHeight, base, page.width, page.height);
    s += line;
    // The page has to be saved under this name for the description to find it.
    s += "page id=0 file=\"" + style.name + "_0.png\"\n";
    s += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const auto& g : glyphs) {
        // Blank glyphs are listed too, with width and height 0, so that their advance still moves
        // the pen.
        std::snprintf(line, sizeof line,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      static_cast<unsigned>(g.id), g.x, g.y, g.w, g.h, g.xoffset, g.yoffset, g.xadvance);
        s += line;
    }
    return s;
}

}  // namespace tools
