/*
 * Turns a string and a bitmap font into placed glyph quads, and those into mesh triangles. Setters
 * only mark the layout dirty; cal then runs from a step in the frame's Late phase, or from fill if
 * drawing comes first. cal calls init to pick the parsed font, measures and breaks the lines with
 * the first baseline at 0, and shifts the quads into the node's rectangle at the end. Parsed fonts
 * are shared through the static fntInfos, and the quads point straight into them, so an entry must
 * outlive the layouts made from it.
 */
#include "text/txt.h"

#include <algorithm>
#include <cmath>

#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

using platform::Rect;
using platform::Vec3;

namespace {

constexpr const char* kRebuildStep = "txt";

// UTF-8 to UTF-16 code units; malformed bytes become U+FFFD.
std::u16string utf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The defaults describe a bad byte: one U+FFFD, then decoding goes on at the very next
        // byte, so damage cannot swallow the good text after it.
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 || (c >> 4) == 14 || (c >> 3) == 30) {
            // The leading bits give the length: 110 means two bytes, 1110 three and 11110 four.
            n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            if (i + n > s.size()) {
                n = 1;
            } else {
                cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
                bool ok = true;
                for (size_t k = 1; k < n; ++k) {
                    const auto cc = static_cast<unsigned char>(s[i + k]);
                    if ((cc >> 6) != 2) ok = false;
                    cp = (cp << 6) | (cc & 0x3F);
                }
                // Rejects values written with more bytes than they need, such as C0 80, which
                // would decode to 0 although two bytes start at 0x80. Surrogates and values above
                // 0x10FFFF are refused with them.
                const uint32_t min = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
                if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    cp = 0xFFFD;
                    n = 1;
                }
            }
        }
        i += n;
        // U+1F600 becomes 0xF600 and then the pair D83D DE00. cal looks up each half by itself.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// One code unit as text for a message.
std::string unitText(char16_t u) {
    char buf[8];
    // Half a surrogate pair has no valid UTF-8 form, so the message shows its number instead.
    if (u >= 0xD800 && u <= 0xDFFF) {
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(u));
        return buf;
    }
    std::string s;
    if (u < 0x80) {
        s.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (u >> 6)));
        s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xE0 | (u >> 12)));
        s.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    return s;
}

// Every Txt attached to a node, for the per-frame rebuild.
std::vector<std::weak_ptr<Txt>>& allTexts() {
    // Weak pointers, so being listed here does not keep a text alive.
    static std::vector<std::weak_ptr<Txt>> v;
    return v;
}

uint8_t toByte(float c) { return static_cast<uint8_t>(std::nearbyint(std::clamp(c, 0.f, 1.f) * 255.f)); }

}  // namespace

// Lays out, before drawing, every live text whose layout is stale.
struct TxtRebuild {
    static void step() {
        auto& all = allTexts();
        bool sweep = false;
        // Dead entries are only noted here and erased after the loop, so no index shifts while
        // texts are being laid out.
        for (size_t i = 0; i < all.size(); ++i) {
            std::shared_ptr<Txt> t = all[i].lock();
            if (!t || t->destroyed() || !t->node()) {
                sweep = true;
                continue;
            }
            platform::Node* n = t->node();
            // A hidden or detached text keeps its dirty flag and is laid out once it is back.
            if (!n->activeInHierarchy() || !n->inScene()) continue;
            if (t->dirty_ || !t->laidOut_ || n->rect() != t->laidOutRect_) t->cal();
        }
        if (sweep)
            std::erase_if(all, [](const std::weak_ptr<Txt>& w) {
                auto t = w.lock();
                return !t || t->destroyed() || !t->node();
            });
    }
    static void ensureRegistered() {
        // Frame::reset can drop the step while texts live on, which is why markDirty asks for it
        // too and not just onAttach.
        if (!platform::Frame::has(kRebuildStep)) platform::Frame::add(platform::FramePhase::Late, kRebuildStep, step);
    }
};

Txt::Txt() { raycastTarget = false; }

void Txt::onAttach() {
    // shared_from_this needs an owning shared_ptr, which does not exist yet while the constructor
    // runs.
    allTexts().push_back(std::static_pointer_cast<Txt>(shared_from_this()));
    TxtRebuild::ensureRegistered();
}

void Txt::markDirty() {
    dirty_ = true;
    TxtRebuild::ensureRegistered();
}

void Txt::fntAsset(std::shared_ptr<platform::TextAsset> v) {
    _fntAsset = std::move(v);
    markDirty();
}
void Txt::sprite(std::shared_ptr<platform::Sprite> v) {
    _sprite = std::move(v);
    markDirty();
}
void Txt::text(std::string v) {
    _text = std::move(v);
    markDirty();
}
void Txt::fontSize(int32_t v) {
    _fontSize = v;
    markDirty();
}
void Txt::spacing(int32_t v) {
    _spacing = v;
    markDirty();
}
void Txt::lineSpacing(int32_t v) {
    _lineSpacing = v;
    markDirty();
}
void Txt::alignment(int32_t v) {
    _alignment = v;
    markDirty();
}
void Txt::autoWrap(bool v) {
    _autoWrap = v;
    markDirty();
}
void Txt::autoSize(bool v) {
    _autoSize = v;
    markDirty();
}

std::shared_ptr<platform::Texture> Txt::mainTexture() const {
    return _sprite && _sprite->texture ? _sprite->texture : platform::whiteTexture();
}

void Txt::init() {
    if (!_fntAsset) {
        fntInfo = nullptr;
        return;
    }
    tex = mainTexture();
    // The spaces keep ids apart, so 1 and 23 cannot be mistaken for 12 and 3. The sprite is part
    // of the key because the uvs depend on where it lies in the texture.
    const std::string key = std::to_string(_fntAsset->id) + " " + std::to_string(tex->id) +
                            (_sprite ? " " + std::to_string(_sprite->id) : std::string());
    if (key == currAssetKey) return;
    currAssetKey = key;
    // A hit may hold null, which stands for a font that failed to parse before.
    if (const auto* cached = fntInfos.find(key)) {
        fntInfo = *cached;
        return;
    }
    int originLeft = 0, originTop = tex->height;
    if (_sprite) {
        // The inner edges of the sprite (inside its slicing borders), in pixels from
        // the texture's left and bottom.
        const float left = _sprite->rect.x + _sprite->border[0];
        // The sprite's rectangle is measured from the top, so it is turned round here: in a
        // texture 256 high, y 10 and height 100 without a border give a bottom of 146 and an
        // originTop of 246.
        const float bottom = static_cast<float>(tex->height) - (_sprite->rect.y + _sprite->rect.h) + _sprite->border[1];
        originLeft = static_cast<int>(std::nearbyint(left));
        const int originBottom = static_cast<int>(std::nearbyint(bottom));
        originTop = originBottom + static_cast<int>(_sprite->rect.h);
    }
    std::shared_ptr<FntInfo> parsed;
    try {
        parsed = parseFnt(_fntAsset->text, originLeft, originTop, tex->width, tex->height);
    } catch (const FontError& e) {
        // Reported once: the broken font is remembered as drawing nothing.
        platform::Log::error("字体描述有误：" + _fntAsset->name + "：" + e.what() + "\n");
    }
    fntInfos.set(key, parsed);
    fntInfo = parsed;
}

std::function<void()> Txt::setSizeDelay() {
    // Held weakly, so a waiting resize neither keeps the text alive nor touches a dead one. The
    // size is read when the task runs, so it is that of the latest layout.
    std::weak_ptr<Txt> self = std::static_pointer_cast<Txt>(shared_from_this());
    return [self] {
        auto t = self.lock();
        if (!t || t->destroyed() || !t->node()) return;
        t->node()->setSizeDelta({t->textWidth, t->textHeight});
    };
}

void Txt::cal() {
    init();
    dirty_ = false;
    // Without a usable font the old lines stay as they are; fill tests fntInfo before it reads
    // them.
    if (!fntInfo) return;
    platform::Node* n = node();
    const Rect rect = n ? n->rect() : Rect{};
    laidOut_ = true;
    laidOutRect_ = rect;

    // 0 or less means the font's own size. The result is stored, so fontSize() reports it from
    // then on.
    if (_fontSize <= 0) _fontSize = fntInfo->size;
    // The glyph gap scales with the font size, the extra line gap does not. With a font of size 32
    // and lineHeight 36 drawn at 16, spacing 2 and lineSpacing 3 give s 0.5, t 1 and u 21.
    const float s = static_cast<float>(_fontSize) / static_cast<float>(fntInfo->size);
    const float t = s * static_cast<float>(_spacing);
    const float u = s * static_cast<float>(fntInfo->lineHeight) + static_cast<float>(_lineSpacing);

    for (Line& l : lines) l.Clear();
    lines.clear();
    // There is always a line, so back() is valid and an empty text still measures one line high.
    lines.emplace_back();
    textWidth = 0;
    float y = 0;
    auto close = [&](Line& l) {
        if (l.wid > 0) {
            // Each glyph adds its gap behind it, so the last one is taken off: two advances of 10
            // with a gap of 1 make 22, and the line is 21 wide.
            l.wid -= t;
            textWidth = std::max(textWidth, l.wid);
        }
    };
    for (char16_t ch : utf16(_text)) {
        // Dropping the carriage return makes CR LF a single break.
        if (ch == 13) continue;
        if (ch == 10) {
            close(lines.back());
            lines.emplace_back();
            y -= u;
            continue;
        }
        const CharInfo* ci = fntInfo->charInfos.find(ch);
        if (!ci) {
            platform::Log::error("木有字符：" + unitText(ch) + "\n");
            continue;
        }
        // F leaves out the gap after this glyph, so a line that fits exactly is not wrapped.
        // Breaks fall between any two glyphs, without regard to words.
        float F = lines.back().wid + s * static_cast<float>(ci->xAdvance);
        if (_autoWrap && F > rect.w) {
            close(lines.back());
            lines.emplace_back();
            y -= u;
            F = s * static_cast<float>(ci->xAdvance);
        }
        Line& line = lines.back();
        const float left = line.wid + s * static_cast<float>(ci->xOffset);
        const float top = y - s * static_cast<float>(ci->yOffset);
        const float right = left + s * static_cast<float>(ci->wid);
        const float bottom = top - s * static_cast<float>(ci->hei);
        C c;
        c.charInfo = ci;
        c.vertices[0] = {left, bottom, 0};
        c.vertices[1] = {right, bottom, 0};
        c.vertices[2] = {right, top, 0};
        c.vertices[3] = {left, top, 0};
        line.cs.push_back(c);
        line.wid = F + t;
    }
    close(lines.back());
    // The gap belongs between lines only: two lines with u 21 and lineSpacing 3 are 39 high.
    textHeight = u * static_cast<float>(lines.size()) - static_cast<float>(_lineSpacing);

    float fv = 0.5f, fh = 0.5f;
    if (_alignment >= 0 && _alignment <= 8) {
        // 0 to 8 run row by row from the upper left, so 5 is row 1, column 2: middle right. Other
        // values keep the centre.
        const int row = _alignment / 3, col = _alignment % 3;
        fv = row == 0 ? 1.f : row == 1 ? 0.5f : 0.f;
        fh = col == 0 ? 0.f : col == 1 ? 0.5f : 1.f;
    }
    const float Wa = _autoSize ? textWidth : rect.w;
    // Lines hang down from 0, so the offset is where the text's top goes. For a rectangle from -50
    // to 50 and a text 40 high, top alignment gives 50, middle 20 and bottom -10.
    const float Y = _autoSize ? rect.y + textHeight : rect.y + textHeight + fv * (rect.h - textHeight);
    // The resize changes the rectangle, which makes the step lay the text out again; this settles
    // once the node already has the text's size.
    if (_autoSize && n) platform::Scene::current().runNextFrame(setSizeDelay());
    for (Line& line : lines) {
        if (line.cs.empty()) continue;
        const Vec3 offset{rect.x + fh * (Wa - line.wid), Y, 0};
        for (C& c : line.cs)
            for (Vec3& v : c.vertices) v += offset;
    }
}

// The interface is const, yet drawing may have to refresh a stale layout first.
void Txt::populateMesh(platform::UiMesh& mesh) const { const_cast<Txt*>(this)->fill(mesh); }

void Txt::fill(platform::UiMesh& mesh) {
    // The layout is kept while nothing it depends on has changed.
    if (dirty_ || !laidOut_ || (node() && node()->rect() != laidOutRect_)) cal();
    // Colours are drawn with 8 bits a channel.
    const platform::Color c{toByte(color.r) / 255.f, toByte(color.g) / 255.f, toByte(color.b) / 255.f,
                            toByte(color.a) / 255.f};
    if (!fntInfo) return;
    for (const Line& line : lines)
        for (const C& g : line.cs) {
            // The mesh may already hold vertices, so indices count from its present end; the quad
            // becomes the triangles 0 1 2 and 2 3 0.
            const auto i = static_cast<uint32_t>(mesh.vertices.size());
            for (int k = 0; k < 4; ++k) {
                // The engine's textures count v from the top row; the layout's from the bottom.
                const platform::Vec2 uv = g.charInfo->uvs[k];
                mesh.vertices.push_back({{g.vertices[k].x, g.vertices[k].y}, {uv.x, 1.f - uv.y}, c});
            }
            mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2, i + 2, i + 3, i});
        }
}
