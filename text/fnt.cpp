// The BMFont text format as Txt reads it: the font line ("info face=... size=...",
// the face quoted or a bare word, then the last "lineHeight=" after it) and every
// glyph line ("char id= x= y= width= height= xoffset= yoffset= xadvance=", in
// that order). Everything else is ignored. The format's XML and binary forms are
// refused by name.
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "text/txt.h"

namespace {

// Plain comparisons keep the locale out of it and accept the negative char values that UTF-8 bytes
// can have, which std::isspace does not.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text. word and number move it only when they match, but a failed field may
// already have passed the spaces or the name, so callers drop the scanner after a failure.
class Scanner {
public:
    Scanner(std::string_view s, size_t p) : s_(s), p_(p) {}
    size_t pos() const { return p_; }
    bool word(std::string_view w) {
        // p_ never passes the end, because it starts behind a match and moves only over characters
        // that exist; at the end substr gives an empty view instead of throwing.
        if (s_.substr(p_, w.size()) != w) return false;
        p_ += w.size();
        return true;
    }
    bool spaces() {
        const size_t start = p_;
        while (p_ < s_.size() && isSpace(s_[p_])) ++p_;
        return p_ > start;
    }
    // Decimal digits, with an optional minus sign when allowed. `value` is exact
    // while `fits` (the text may hold more digits than any 32-bit number).
    bool number(bool allowMinus, int64_t& value, bool& fits) {
        size_t q = p_;
        const bool negative = allowMinus && q < s_.size() && s_[q] == '-';
        if (negative) ++q;
        if (q >= s_.size() || !isDigit(s_[q])) return false;
        int64_t v = 0;
        fits = true;
        while (q < s_.size() && isDigit(s_[q])) {
            // Past 2^40 further digits are read but not added, so v cannot overflow 64 bits and is
            // still far beyond the 32-bit range. Fourteen nines stop at thirteen, and fits becomes
            // false.
            if (v <= INT64_C(1) << 40) v = v * 10 + (s_[q] - '0');
            ++q;
        }
        if (negative) v = -v;
        if (v > INT32_MAX || v < INT32_MIN) fits = false;
        value = v;
        p_ = q;
        return true;
    }
    bool field(std::string_view name, bool allowMinus, int64_t& value, bool& fits) {
        return spaces() && word(name) && number(allowMinus, value, fits);
    }

private:
    std::string_view s_;
    size_t p_;
};

}  // namespace

std::shared_ptr<Txt::FntInfo> Txt::parseFnt(std::string_view text, int originLeft, int originTop, int width,
                                            int height) {
    auto info = std::make_shared<FntInfo>();
    if (text.substr(0, 3) == "BMF")
        throw FontError("a binary font description (BMF); only the text form can be read");
    {
        Scanner lead(text, text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
        lead.spaces();
        if (lead.word("<")) throw FontError("an XML font description; only the text form can be read");
    }
    // The font line: its first match wins.
    bool found = false;
    size_t end = 0;
    for (size_t p = text.find("info"); p != std::string_view::npos; p = text.find("info", p + 1)) {
        Scanner sc(text, p + 4);
        if (!sc.spaces() || !sc.word("face=")) continue;
        // The face in double quotes (any characters but a quote), or a bare word
        // up to the next white space, as many tools write it.
        const bool quoted = sc.word("\"");
        const size_t nameStart = sc.pos();
        size_t nameEnd = nameStart;
        if (quoted) {
            nameEnd = text.find('"', nameStart);
            if (nameEnd == std::string_view::npos) continue;
        } else {
            while (nameEnd < text.size() && !isSpace(text[nameEnd])) ++nameEnd;
        }
        Scanner after(text, quoted ? nameEnd + 1 : nameEnd);
        int64_t size = 0;
        bool fits = true;
        if (!after.field("size=", false, size, fits)) continue;
        if (!fits) throw FontError("size is too large");
        info->name = std::string(text.substr(nameStart, nameEnd - nameStart));
        info->size = static_cast<int32_t>(size);
        end = after.pos();
        found = true;
        break;
    }
    if (!found) throw FontError("no font line (info face=\"...\" size=...)");
    // The last "lineHeight=" with digits after the font line.
    bool haveLineHeight = false;
    for (size_t p = text.rfind("lineHeight="); p != std::string_view::npos && p >= end;
         p = p == 0 ? std::string_view::npos : text.rfind("lineHeight=", p - 1)) {
        Scanner sc(text, p + 11);
        int64_t lh = 0;
        bool fits = true;
        if (!sc.number(false, lh, fits)) continue;
        if (!fits) throw FontError("lineHeight is too large");
        info->lineHeight = static_cast<int32_t>(lh);
        haveLineHeight = true;
        break;
    }
    if (!haveLineHeight) throw FontError("no lineHeight after the font line");
    if (info->size <= 0) throw FontError("size must be above 0");

    const float W = width > 0 ? static_cast<float>(width) : 1.f;
    const float H = height > 0 ? static_cast<float>(height) : 1.f;
    for (size_t p = text.find("char"); p != std::string_view::npos;) {
        Scanner sc(text, p + 4);
        int64_t v[8];
        bool fits[8];
        static const char* const names[8] = {"id=", "x=", "y=", "width=", "height=", "xoffset=", "yoffset=",
                                             "xadvance="};
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i) ok = sc.field(names[i], i >= 5, v[i], fits[i]);
        if (!ok) {
            p = text.find("char", p + 1);
            continue;
        }
        for (int i = 0; i < 8; ++i)
            if (!fits[i]) throw FontError(std::string(names[i]) + " is too large");
        p = text.find("char", sc.pos());
        if (v[0] > 0xFFFF) {
            // A glyph beyond one 16-bit code unit would land on an unrelated character.
            platform::Log::warn("font " + info->name + ": glyph " + std::to_string(v[0]) + " is left out\n");
            continue;
        }
        CharInfo ci;
        ci.wid = static_cast<int32_t>(v[3]);
        ci.hei = static_cast<int32_t>(v[4]);
        ci.xOffset = static_cast<int32_t>(v[5]);
        ci.yOffset = static_cast<int32_t>(v[6]);
        ci.xAdvance = static_cast<int32_t>(v[7]);
        const float uLeft = static_cast<float>(v[1] + originLeft) / W;
        const float uRight = uLeft + static_cast<float>(ci.wid) / W;
        const float vBottom = static_cast<float>(originTop - v[2] - v[4]) / H;
        const float vTop = static_cast<float>(originTop - v[2]) / H;
        ci.uvs[0] = {uLeft, vBottom};
        ci.uvs[1] = {uRight, vBottom};
        ci.uvs[2] = {uRight, vTop};
        ci.uvs[3] = {uLeft, vTop};
        info->charInfos.set(static_cast<char16_t>(v[0]), ci);
    }
    return info;
}
