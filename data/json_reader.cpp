// The reading half of JSON: one cursor over the UTF-8 text, told at every value
// what type it reads into.
#include <cstring>
#include <limits>
#include <unordered_map>

#include "data/json.h"
#include "data/json_internal.h"
#include "data/number_text.h"

namespace {
using namespace json_detail;

// Objects and lists nested deeper than this fail the read instead of the stack.
constexpr int kMaxDepth = 512;

// The blanks allowed between tokens. The wider Unicode set of spaceAtFront applies just to the two
// ends of the text, so a no-break space between tokens is not skipped.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Length of the Unicode white-space character at the start (or end) of s, or 0.
size_t spaceAtFront(std::string_view s) {
    if (s.empty()) return 0;
    const auto c0 = static_cast<unsigned char>(s[0]);
    if (c0 == ' ' || (c0 >= '\t' && c0 <= '\r')) return 1;
    // U+0085 and U+00A0 in their two-byte form.
    if (s.size() >= 2 && c0 == 0xC2 && (static_cast<unsigned char>(s[1]) == 0x85 || static_cast<unsigned char>(s[1]) == 0xA0))
        return 2;
    if (s.size() >= 3) {
        const auto c1 = static_cast<unsigned char>(s[1]), c2 = static_cast<unsigned char>(s[2]);
        if (c0 == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;                                  // U+1680
        // E2 80 xx is U+2000 plus (xx - 0x80), so this takes U+2000 to U+200A, U+2028, U+2029 and
        // U+202F.
        if (c0 == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) return 3;
        if (c0 == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;                                  // U+205F
        if (c0 == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;                                  // U+3000
    }
    return 0;
}
size_t spaceAtBack(std::string_view s) {
    // Tries suffixes of one, two and three bytes and accepts one just when the white space fills
    // it exactly. U+3000 is E3 80 80: the suffixes 80 and 80 80 match nothing, the full three
    // bytes do.
    for (size_t n : {1u, 2u, 3u})
        if (s.size() >= n && spaceAtFront(s.substr(s.size() - n)) == n) return n;
    return 0;
}

std::string_view trimUnicode(std::string_view s) {
    while (size_t n = spaceAtFront(s)) s.remove_prefix(n);
    while (size_t n = spaceAtBack(s)) s.remove_suffix(n);
    return s;
}

void appendUtf8(std::string& out, uint32_t cp) {
    // The lead byte tells the length and each further byte carries six bits: U+4E2D becomes E4 B8
    // AD. Surrogates must not come in here; readUnicodeEscape replaces unpaired ones beforehand.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "(\d\d\d\d)\D*(\d\d)\D*(\d\d)\D*(\d\d)\D*(\d\d)\D*(\d\d)", searched anywhere.
bool matchDateTime(std::string_view s, DateTime& out) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Each position is tried as the start of the year. In "12024-01-05 10:30:00" the first try
    // reads 1202 and then fails on the month "4-"; the second reads 2024 and matches.
    for (size_t start = 0; start + 4 <= s.size(); ++start) {
        size_t i = start;
        int groups[6];
        bool ok = true;
        for (int g = 0; g < 6 && ok; ++g) {
            const int width = g == 0 ? 4 : 2;
            // Separators may be of any length, even none, so "20240105103000" matches too. No
            // backtracking is needed, since a skipped character is never a digit.
            if (g > 0)
                while (i < s.size() && !digit(s[i])) ++i;
            int v = 0;
            for (int k = 0; k < width; ++k, ++i) {
                if (i >= s.size() || !digit(s[i])) {
                    ok = false;
                    break;
                }
                v = v * 10 + (s[i] - '0');
            }
            groups[g] = v;
        }
        if (ok) {
            // Written on a full match alone. The ranges are not checked here; convert does that
            // with DateTime::valid.
            out = DateTime{groups[0], groups[1], groups[2], groups[3], groups[4], groups[5]};
            return true;
        }
    }
    return false;
}

std::optional<int64_t> enumFromText(const TypeInfo& e, std::string_view s) {
    // Names are compared exactly, case included, and come before the numeric reading. A number is
    // taken as it stands, without checking that the enumeration lists it.
    for (const auto& v : e.enumValues)
        if (v.name == s) return v.value;
    return numtext::parseInt64(s);
}

// A recursive-descent reader with a single cursor, p_. decode picks the reading by the target type
// and the next character, and a null type means "read and drop", which still checks the syntax.
// The text is borrowed, not copied, so it must outlive the Reader. A failure throws and leaves
// cursor and depth where they were; a Reader is not reused after that. The member maps are shared
// by all Readers and filled without a lock, hence the single thread.
class Reader {
public:
    // p_ is initialised from begin_, which works because begin_ is declared before it; members are
    // initialised in declaration order.
    Reader(std::string_view text, const TypeInfo* att, int32_t option, int32_t flags)
        : begin_(text.data()), end_(text.data() + text.size()), p_(begin_), att_(att), option_(option), flags_(flags) {
        skipBlanks();
    }

    // ---- Lexical level

    int64_t offsetOf(const char* at) const { return utf16Length({begin_, static_cast<size_t>(at - begin_)}); }

    // The offset reported is the length of the whole text, wherever the reader stood when it ran
    // out.
    [[noreturn]] void outOfRange() const {
        const int64_t off = offsetOf(end_);
        throw JsonError("JSON 文本意外结束，offset=" + std::to_string(off), off);
    }
    // The whole UTF-8 character at `at`.
    std::string charAt(const char* at) const {
        // The length comes from the lead byte and is cut at the end of the text, so a truncated
        // character is not read past the buffer. `at` must lie before end_.
        const auto c = static_cast<unsigned char>(*at);
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        n = std::min<size_t>(n, static_cast<size_t>(end_ - at));
        return std::string(at, n);
    }
    // A wrong character and a missing one both arrive here; at the end there is nothing to quote,
    // so it becomes the unexpected-end failure.
    [[noreturn]] void formatError(const char* at) const {
        if (at >= end_) outOfRange();
        const int64_t off = offsetOf(at);
        throw JsonError("格式错误，cArr[" + std::to_string(off) + "] = " + charAt(at) + "\n", off);
    }

    // Throws at the end instead of returning a marker, which is why the loops below that test
    // peek() for a closing bracket need no end check of their own.
    char peek() const {
        if (p_ >= end_) outOfRange();
        return *p_;
    }
    void skipBlanks() {
        while (p_ < end_ && isBlank(*p_)) ++p_;
    }
    void expect(char c) {
        if (peek() != c) formatError(p_);
        ++p_;
    }
    // Blanks, at most one comma, blanks.
    void skipSeparator() {
        // Takes one comma at most. A missing or trailing comma therefore passes, while the second
        // comma of "1,,2" stays and makes the next list item an empty one.
        skipBlanks();
        if (p_ < end_ && *p_ == ',') ++p_;
        skipBlanks();
    }
    void checkLength(std::string_view s) const {
        // The byte count is a cheap first test: valid UTF-8 never has fewer bytes than UTF-16
        // units, so the counting runs for long strings alone. 3,000,000 bytes of three-byte
        // characters are 1,000,000 units and pass.
        if (s.size() > JSON::kBufferSize && static_cast<size_t>(utf16Length(s)) > JSON::kBufferSize) {
            const int64_t off = offsetOf(p_);
            throw JsonError("字符串超过 " + std::to_string(JSON::kBufferSize) + " 个字符，offset=" + std::to_string(off), off);
        }
    }

    uint32_t readHex(int digits) {
        // Checked for the whole group at once, since the loop and the error message below index p_
        // up to `digits` without looking at the end.
        if (end_ - p_ < digits) outOfRange();
        uint32_t v = 0;
        for (int i = 0; i < digits; ++i) {
            const int h = hexValue(p_[i]);
            if (h < 0) {
                const int64_t off = offsetOf(p_);
                throw JsonError("无效的十六进制数字“" + std::string(p_, static_cast<size_t>(digits)) + "”，offset=" +
                                    std::to_string(off), off);
            }
            v = v * 16 + static_cast<uint32_t>(h);
        }
        // The cursor moves after every digit has proved valid, so the error above can quote the
        // group from its first digit.
        p_ += digits;
        return v;
    }

    // A quoted string; the view is valid until the next string is read.
    std::string_view getStr() {
        // Without a backslash the result is a view straight into the text and nothing is copied.
        // The first backslash switches to the second loop, which builds the string in scratch_.
        // Such a view is overwritten by the next string with an escape, nested ones included, so
        // callers use or copy it before reading on.
        if (peek() != '"') formatError(p_);
        ++p_;
        const char* start = p_;
        for (;;) {
            if (p_ >= end_) outOfRange();
            const char c = *p_;
            if (c == '"') {
                std::string_view s(start, static_cast<size_t>(p_ - start));
                ++p_;
                checkLength(s);
                return s;
            }
            if (c == '\\') break;
            ++p_;
        }
        // Keeps what the first loop has passed; p_ still stands on the backslash, which the second
        // loop then handles.
        scratch_.assign(start, p_);
        for (;;) {
            if (p_ >= end_) outOfRange();
            const char c = *p_;
            if (c == '"') {
                ++p_;
                break;
            }
            if (c != '\\') {
                scratch_ += c;
                ++p_;
                continue;
            }
            ++p_;
            // Remembered because p_ moves on before the switch, and the error should point at the
            // character after the backslash.
            const char* escAt = p_;
            const char e = peek();
            ++p_;
            switch (e) {
                case '"': scratch_ += '"'; break;
                case '\'': scratch_ += '\''; break;
                case '/': scratch_ += '/'; break;
                case '\\': scratch_ += '\\'; break;
                case 'a': scratch_ += '\a'; break;
                case 'b': scratch_ += '\b'; break;
                case 'f': scratch_ += '\f'; break;
                case 'n': scratch_ += '\n'; break;
                case 'r': scratch_ += '\r'; break;
                case 't': scratch_ += '\t'; break;
                case 'v': scratch_ += '\v'; break;
                // The two digits are a code point, not a raw byte: \xE9 becomes U+00E9, stored as
                // C3 A9, so the string stays valid UTF-8.
                case 'x': appendUtf8(scratch_, readHex(2)); break;
                case 'u': appendUtf8(scratch_, readUnicodeEscape()); break;
                default: {
                    const int64_t off = offsetOf(escAt);
                    throw JsonError("不合法的转义字符“\\" + charAt(escAt) + "”，offset=" + std::to_string(off) + "\n", off);
                }
            }
        }
        checkLength(scratch_);
        return scratch_;
    }

    // After "\u": one UTF-16 unit, or a surrogate pair spelt as two escapes.
    // A surrogate without its partner cannot be held in UTF-8: it becomes U+FFFD.
    uint32_t readUnicodeEscape() {
        const uint32_t u = readHex(4);
        // A low half met first has no partner before it; a proper pair is consumed whole further
        // down.
        if (u >= 0xDC00 && u <= 0xDFFF) return 0xFFFD;
        if (u < 0xD800 || u > 0xDBFF) return u;
        // Looks ahead without moving the cursor, so whatever turns out not to be the partner is
        // left for getStr to read by itself, bad digits included.
        if (end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
            uint32_t low = 0;
            bool hex = true;
            for (int i = 2; i < 6; ++i) {
                const int h = hexValue(p_[i]);
                if (h < 0) hex = false;
                low = low * 16 + static_cast<uint32_t>(h < 0 ? 0 : h);
            }
            if (hex && low >= 0xDC00 && low <= 0xDFFF) {
                p_ += 6;
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        return 0xFFFD;
    }

    // An unquoted run up to a blank, ",", "]", "}" or the end (maybe empty).
    std::string_view getSeg() {
        const char* start = p_;
        while (p_ < end_) {
            const char c = *p_;
            // Quotes, colons and opening brackets do not end the run. When one of the listed
            // characters comes first the segment is empty and the cursor does not move, which is
            // the case noProgress is there for.
            if (isBlank(c) || c == ',' || c == ']' || c == '}') break;
            ++p_;
        }
        return {start, static_cast<size_t>(p_ - start)};
    }

    // An item that reads nothing (a "}" inside a list) would be read for ever.
    void noProgress(const char* itemStart) const {
        // Called after skipSeparator, so an empty item followed by a comma counts as progress:
        // "[,1]" read into 32-bit integers gives 0 and 1.
        if (p_ == itemStart) formatError(p_);
    }

    void enter() {
        // Paired with leave() at the end of each container reader. 512 open containers pass and
        // the next one throws.
        if (++depth_ > kMaxDepth) {
            const int64_t off = offsetOf(p_);
            throw JsonError("JSON 嵌套超过 " + std::to_string(kMaxDepth) + " 层，offset=" + std::to_string(off), off);
        }
    }
    void leave() { --depth_; }

    // ---- Values

    // Reads one value into `slot` of type `t` (nothing when t is null). Returns
    // whether a value was read; an absent one leaves the type's zero value.
    bool decode(const TypeInfo* t, void* slot) {
        skipBlanks();
        // Handled before looking at the text, because the inner value needs storage to be read
        // into. The optional is emptied again when the inner read reports nothing.
        if (t && t->kind == TypeKind::Optional) {
            void* inner = t->ops.emplace(slot);
            const bool present = decode(t->element, inner);
            if (!present) t->ops.reset(slot);
            return present;
        }
        // A value missing at the very end of the text, as in {"a":, throws here and does not
        // become a zero.
        switch (peek()) {
            case '{': return decodeObject(t, slot);
            case '[': return decodeList(t, slot);
            case '"': {
                const std::string_view s = getStr();
                // With no target the string has still been scanned, so a bad escape in a dropped
                // value fails the read.
                if (!t) return false;
                // Has to come before convert, which treats enumerations as absent. Text that is
                // neither a name nor a number stores 0 and reports no value.
                if (t->kind == TypeKind::Enum) {
                    const auto v = enumFromText(*t, s);
                    t->ops.setInt(slot, v.value_or(0));
                    return v.has_value();
                }
                // Quotes decide the kind for dynamic targets: "12" stays a string here, while a
                // bare 12 goes through getSeg and becomes an integer.
                if (t->kind == TypeKind::Dynamic) {
                    *static_cast<Dyn*>(slot) = Dyn(std::string(s));
                    return true;
                }
                // convert is not told about the quotes, so "5" fills an integer and a quoted
                // "null" clears a string just as the bare word does.
                return convert(*t, slot, s);
            }
            default: {
                const std::string_view s = getSeg();
                if (!t) return false;
                return convert(*t, slot, s);
            }
        }
    }

    // Puts a slot back to its type's zero value, so that a value that doesn't fit leaves nothing
    // of the old contents. Lists and dictionaries are emptied in place, records become null
    // references and optionals empty.
    static void storeAbsent(const TypeInfo& t, void* slot) {
        switch (t.kind) {
            case TypeKind::Dynamic: *static_cast<Dyn*>(slot) = Dyn(); break;
            case TypeKind::String: static_cast<std::string*>(slot)->clear(); break;
            case TypeKind::Bool: *static_cast<bool*>(slot) = false; break;
            case TypeKind::UInt8: *static_cast<uint8_t*>(slot) = 0; break;
            case TypeKind::Int16: *static_cast<int16_t*>(slot) = 0; break;
            case TypeKind::Int32: *static_cast<int32_t*>(slot) = 0; break;
            case TypeKind::UInt32: *static_cast<uint32_t*>(slot) = 0; break;
            case TypeKind::Int64: *static_cast<int64_t*>(slot) = 0; break;
            case TypeKind::Float: *static_cast<float*>(slot) = 0; break;
            case TypeKind::Double: *static_cast<double*>(slot) = 0; break;
            case TypeKind::DateTime: *static_cast<DateTime*>(slot) = DateTime{}; break;
            case TypeKind::Enum: t.ops.setInt(slot, 0); break;
            case TypeKind::List:
            case TypeKind::Dict: t.ops.clear(slot); break;
            case TypeKind::Optional: t.ops.reset(slot); break;
            case TypeKind::Record: t.ops.setObject(slot, nullptr); break;
        }
    }

    bool decodeObject(const TypeInfo* t, void* slot) {
        if (!t) {
            skipObject();
            return false;
        }
        switch (t->kind) {
            // Reported as absent, unlike the numbers in the default case, so an optional string or
            // list given an object ends up empty.
            case TypeKind::String:
            case TypeKind::List:
                skipObject();
                storeAbsent(*t, slot);
                return false;
            case TypeKind::Dynamic: {
                std::shared_ptr<Object> obj;
                if (auto cls = peekClassName())
                    if (const TypeInfo* named = Refl::TryGetType(*cls); named && named->factory) obj = named->factory();
                // peekClassName has put the cursor back on the brace, so both branches read the
                // object from its beginning. An unknown class name, or a class without a factory,
                // ends in a plain map.
                if (obj) {
                    fillRecord(obj.get(), obj->typeInfo());
                    *static_cast<Dyn*>(slot) = Dyn(std::move(obj));
                } else {
                    auto map = std::make_shared<Dyn::Map>();
                    fillDict(typeOf<Dyn::Map>(), map.get());
                    *static_cast<Dyn*>(slot) = Dyn(std::move(map));
                }
                return true;
            }
            case TypeKind::Record: {
                auto obj = readRecordObject(*t);
                // The reference is replaced by a newly made object, or by null when none could be
                // made; an object already held is not filled in place. JSON::Fill is the way to
                // keep it.
                t->ops.setObject(slot, obj);
                return obj != nullptr;
            }
            case TypeKind::Dict:
                // Emptied first, because fillDict adds to what is there.
                t->ops.clear(slot);
                fillDict(*t, slot);
                return true;
            // These report a value, so an optional number given {} holds 0 and is not empty.
            default:  // numbers, bool, date-time, enumerations: their zero value
                skipObject();
                storeAbsent(*t, slot);
                return true;
        }
    }

    // An object text read as the record class t, or as the class it names.
    std::shared_ptr<Object> readRecordObject(const TypeInfo& t) {
        std::shared_ptr<Object> obj;
        if (auto cls = peekClassName()) {
            // Only a class the target can hold; any other name falls back to the target.
            if (const TypeInfo* named = Refl::TryGetType(*cls); named && named->factory && named->isAssignableTo(t))
                obj = named->factory();
            // Reached when the name is unknown, has no factory or does not fit the target.
            if (!obj && t.factory) obj = t.factory();
            // An abstract target combined with an unusable class name is passed over and gives
            // null, whereas an abstract target with no name at all throws below.
            if (!obj) {
                skipObject();
                return nullptr;
            }
        } else {
            if (!t.factory) {
                const int64_t off = offsetOf(p_);
                throw JsonError("无法创建抽象类型的实例：" + t.fullName + "，offset=" + std::to_string(off), off);
            }
            obj = t.factory();
        }
        // The members come from the object's own class, not from t, so a derived class named by
        // the text gets its additional members too.
        fillRecord(obj.get(), obj->typeInfo());
        return obj;
    }

    bool decodeList(const TypeInfo* t, void* slot) {
        // The elements are read as dynamic values in turn, so one list may mix kinds and nest.
        if (t && t->kind == TypeKind::Dynamic) {
            auto list = std::make_shared<Dyn::List>();
            fillList(typeOf<Dyn::List>(), list.get());
            *static_cast<Dyn*>(slot) = Dyn(std::move(list));
            return true;
        }
        if (t && t->kind == TypeKind::List) {
            t->ops.clear(slot);
            fillList(*t, slot);
            return true;
        }
        // A list text for any other kind of target is read to its end, which keeps the cursor
        // right for the members that follow, and then counts as absent.
        skipList();
        if (t) storeAbsent(*t, slot);
        return false;
    }

    // A quoted string or a segment, converted to the target kind.
    bool convert(const TypeInfo& t, void* slot, std::string_view s) {
        // Number and bool cases return true even when the text doesn't parse: the zero stored
        // counts as a value, so an optional around them stays filled.
        switch (t.kind) {
            case TypeKind::String:
                if (s == "null") {
                    static_cast<std::string*>(slot)->clear();
                    return false;
                }
                static_cast<std::string*>(slot)->assign(s);
                return true;
            // Anything but the exact word "true" is false, "True" and "1" among them.
            case TypeKind::Bool: *static_cast<bool*>(slot) = s == "true"; return true;
            case TypeKind::UInt8: *static_cast<uint8_t*>(slot) = numtext::parseUInt8(s).value_or(0); return true;
            case TypeKind::Int16: *static_cast<int16_t*>(slot) = numtext::parseInt16(s).value_or(0); return true;
            case TypeKind::Int32: {
                // Plain digits come first and the exponent form second. Here the result is taken
                // as it comes, without the exactness test dynamicSegment applies.
                auto v = numtext::parseInt32(s);
                if (!v) v = numtext::parseIntE0X(s);
                *static_cast<int32_t*>(slot) = v.value_or(0);
                return true;
            }
            case TypeKind::UInt32: *static_cast<uint32_t*>(slot) = numtext::parseUInt32(s).value_or(0); return true;
            case TypeKind::Int64: *static_cast<int64_t*>(slot) = numtext::parseInt64(s).value_or(0); return true;
            case TypeKind::Float: *static_cast<float*>(slot) = special<float>(s).value_or(numtext::parseFloat(s).value_or(0)); return true;
            case TypeKind::Double:
                *static_cast<double*>(slot) = special<double>(s).value_or(numtext::parseDouble(s).value_or(0));
                return true;
            case TypeKind::DateTime: {
                DateTime d;
                // Dates fail the read where numbers fall back to zero. matchDateTime looks at the
                // digits alone; valid() then refuses dates such as 2023-02-29. Parsing into a
                // local leaves the slot unchanged on failure.
                if (!matchDateTime(s, d) || !d.valid()) {
                    const int64_t off = offsetOf(p_);
                    throw JsonError("不是有效的日期时间：" + std::string(s) + "，offset=" + std::to_string(off), off);
                }
                *static_cast<DateTime*>(slot) = d;
                return true;
            }
            case TypeKind::Dynamic: return dynamicSegment(s, *static_cast<Dyn*>(slot));
            // This is how a bare null reaches a record: the reference is cleared and the value
            // reported absent.
            default:  // enumerations from a segment, lists, dictionaries, records
                storeAbsent(t, slot);
                return false;
        }
    }

    template <class F>
    static std::optional<F> special(std::string_view s) {
        // Exact spellings, tested by the callers before the number parsers see the text.
        if (s == "NaN") return std::numeric_limits<F>::quiet_NaN();
        if (s == "-Infinity") return -std::numeric_limits<F>::infinity();
        if (s == "Infinity") return std::numeric_limits<F>::infinity();
        return std::nullopt;
    }

    bool dynamicSegment(std::string_view s, Dyn& out) {
        // With no target type, the spelling alone picks the kind, so the order of these tests
        // matters: words first, then texts with a dot, then whole numbers from narrow to wide,
        // then exponent forms.
        if (s == "null") {
            out = Dyn();
            return false;
        }
        if (s == "true" || s == "false") {
            out = Dyn(s == "true");
            return true;
        }
        if (auto f = special<float>(s)) {
            out = Dyn(*f);
            return true;
        }
        // A dot selects a floating type even for a whole value, so 2.0 is not an integer. Double
        // is the fallback for what parseFloat refuses.
        if (s.find('.') != std::string_view::npos) {
            if (auto f = numtext::parseFloat(s)) out = Dyn(*f);
            else if (auto d = numtext::parseDouble(s)) out = Dyn(*d);
            else failDecode(s);
            return true;
        }
        // Tried from the narrowest kind up: 32 bits, a whole number in exponent form, 64 bits.
        // Text without an "e" fails after that; the rest may still be a float or double, and an
        // ordinary word containing an "e" fails at the end of the chain.
        if (auto i = numtext::parseInt32(s)) out = Dyn(*i);
        else if (auto e = exactIntE0X(s)) out = Dyn(*e);
        else if (auto l = numtext::parseInt64(s)) out = Dyn(*l);
        else if (!hasExponent(s)) failDecode(s);
        // The writer's exponent form of a float ("1E+10", "1E-05") is that float.
        else if (auto f = numtext::parseFloat(s)) out = Dyn(*f);
        else if (auto d = numtext::parseDouble(s)) out = Dyn(*d);
        else failDecode(s);
        return true;
    }
    static bool hasExponent(std::string_view s) { return s.find_first_of("Ee") != std::string_view::npos; }
    // "1E+n" as a whole number only while 10^n fits 32 bits; beyond, the wrapped
    // value would be another number.
    static std::optional<int32_t> exactIntE0X(std::string_view s) {
        auto e = numtext::parseIntE0X(s);
        if (!e) return std::nullopt;
        const auto d = numtext::parseDouble(s);
        // The double shows whether the integer is the number written. 1E+10 wrapped to 32 bits is
        // 1410065408, which differs from 10000000000, so the text goes on to the floating forms.
        if (!d || *d != static_cast<double>(*e)) return std::nullopt;
        return e;
    }
    [[noreturn]] void failDecode(std::string_view s) const {
        // The cursor is already past the segment, so its length is taken off to point at its first
        // character: a three-unit segment ending at 13 is reported at 10.
        throw JsonError("解码失败：" + std::string(s), offsetOf(p_) - utf16Length(s));
    }

    // The value of the object's first member when its key is "#className"; the
    // cursor stands on the "{" and is left there.
    std::optional<std::string> peekClassName() {
        const char* saved = p_;
        // A destructor does the restoring so that every return below, and an exception too, puts
        // the cursor back.
        struct Restore {
            Reader& r;
            const char* at;
            ~Restore() { r.p_ = at; }
        } restore{*this, saved};
        ++p_;
        skipBlanks();
        if (peek() == '}') return std::nullopt;
        // Just the first member is looked at; "#className" further down does not choose the class.
        if (getStr() != "#className") return std::nullopt;
        skipBlanks();
        expect(':');
        skipBlanks();
        std::string name;
        // Read as a string into `name`, a copy that outlives the next getStr. A value of null or
        // an object yields no name.
        if (!decode(&typeOf<std::string>(), &name)) return std::nullopt;
        return name;
    }

    // ---- Containers

    void fillRecord(Object* obj, const TypeInfo& type) {
        // The reference stays good although nested records may add maps to maps_: an unordered_map
        // keeps its elements in place when it grows.
        const auto& byName = memberMap(type);
        enter();
        expect('{');
        skipBlanks();
        for (;;) {
            if (peek() == '}') {
                ++p_;
                break;
            }
            const std::string_view key = getStr();
            // Looked up before the value is read, because `key` may be a view into scratch_, which
            // strings inside the value can overwrite.
            auto it = byName.find(key);
            skipBlanks();
            expect(':');
            skipBlanks();
            // Unknown keys are read and dropped. "#className" normally goes this way, as the class
            // was settled before the object was made. Members the text doesn't mention are not
            // touched.
            if (it != byName.end()) storeMember(obj, *it->second);
            else decode(nullptr, nullptr);
            skipSeparator();
        }
        leave();
    }
    void fillRecord(Object* obj, const std::vector<const MemberInfo*>& members) {
        std::unordered_map<std::string_view, const MemberInfo*> byName;
        for (const MemberInfo* m : members) byName[m->Name] = m;
        byNameOverride_ = &byName;
        fillRecord(obj, Object::staticType());
        byNameOverride_ = nullptr;
    }

    void storeMember(Object* obj, const MemberInfo& m) {
        // FillStatic passes no object, so an instance member has no address to write to; its value
        // is still read to move the cursor on.
        if (!obj && !m.isStatic) {  // instance members of a static fill
            decode(nullptr, nullptr);
        } else if (m.isField()) {
            // Decoded straight into the field, so a key that appears twice leaves the later value.
            decode(m.type, m.address(obj));
        } else if (m.isProperty()) {
            // A property has no address, so the value is built in a temporary and handed to the
            // setter. An absent value still calls the setter, with whatever the temporary holds
            // after decode. Without a setter the value is read and dropped.
            auto temp = m.type->ops.create();
            decode(m.type, temp.get());
            if (m.setter && obj) m.setter(obj, temp.get());
        } else {
            decode(nullptr, nullptr);
        }
    }

    void fillList(const TypeInfo& t, void* list) {
        // Appends to what the list holds; decodeList and fillContainer empty it beforehand.
        enter();
        expect('[');
        skipBlanks();
        // Lists of 32-bit integers (the board layout) take plain numbers directly.
        auto* ints = t.element->kind == TypeKind::Int32 ? static_cast<std::vector<int32_t>*>(list) : nullptr;
        while (peek() != ']') {
            const char* item = p_;
            // The element is appended before it is read, so a null in a list of records stays as a
            // null element and the positions match the text.
            if (!ints || !plainInt(*ints)) decode(t.element, t.ops.append(list));
            skipSeparator();
            // After the separator on purpose: "[1,,2]" has an empty item whose comma moves the
            // cursor, while a stray "}" moves nothing and throws.
            noProgress(item);
        }
        ++p_;
        leave();
    }

    // An optional minus and up to nine digits ending at a delimiter; anything
    // else is left to the general reading.
    bool plainInt(std::vector<int32_t>& out) {
        // Works on a copy of the cursor and moves p_ on success alone, so the general reading
        // starts again at the same item.
        const char* q = p_;
        const bool negative = q < end_ && *q == '-';
        if (negative) ++q;
        const char* digits = q;
        int32_t v = 0;
        while (q < end_ && *q >= '0' && *q <= '9' && q - digits < 9) v = v * 10 + (*q++ - '0');
        if (q == digits) return false;
        // A tenth digit ends up here as well, since the loop stops after nine. Nine digits reach
        // at most 999,999,999, so v cannot overflow.
        if (q < end_ && !(isBlank(*q) || *q == ',' || *q == ']' || *q == '}')) return false;
        out.push_back(negative ? -v : v);
        p_ = q;
        return true;
    }

    void fillDict(const TypeInfo& t, void* dict) {
        enter();
        expect('{');
        skipBlanks();
        while (peek() != '}') {
            const std::string_view keyText = getStr();
            const bool isClassName = keyText == "#className";
            // The key is converted and copied before the value is read, as keyText may point into
            // scratch_.
            KeySlot key;
            if (!isClassName) key.set(*this, *t.key, t, keyText);
            skipBlanks();
            expect(':');
            skipBlanks();
            // The class name is not an entry of the dictionary, wherever in the object it stands.
            if (isClassName) decode(nullptr, nullptr);
            else decode(t.value, t.ops.put(dict, key.ptr));
            skipSeparator();
        }
        ++p_;
        leave();
    }

    // A dictionary key converted from its text.
    struct KeySlot {
        std::string s;
        int32_t i32 = 0;
        int64_t i64 = 0;
        // Raw storage for an enumeration key: setInt writes it in the enumeration's own width, and
        // eight aligned bytes hold any width up to 64 bits.
        alignas(8) unsigned char e[8] = {};
        // Points into this same object once set() has run, so a KeySlot must not be copied or
        // moved afterwards; it lives for one round of the fillDict loop.
        const void* ptr = nullptr;

        // The offset is counted only when there is something to report.
        [[noreturn]] static void fail(const Reader& r, const std::string& msg) {
            // The cursor has passed the key's closing quote by now, so the offset reported is just
            // after the key.
            const int64_t off = r.offsetOf(r.p_);
            throw JsonError(msg + "，offset=" + std::to_string(off), off);
        }
        void set(const Reader& r, const TypeInfo& k, const TypeInfo& dict, std::string_view text) {
            // Unlike values, keys do not fall back to zero: several bad keys would then fall
            // together on one entry, so a key that doesn't parse throws. The fail calls never
            // return, so no case runs into the next.
            switch (k.kind) {
                case TypeKind::String:
                    s.assign(text);
                    ptr = &s;
                    return;
                case TypeKind::Int32:
                    if (auto v = numtext::parseInt32(text)) {
                        i32 = *v;
                        ptr = &i32;
                        return;
                    }
                    fail(r, "Dict 的键不是 32 位整数：" + std::string(text));
                case TypeKind::Int64:
                    if (auto v = numtext::parseInt64(text)) {
                        i64 = *v;
                        ptr = &i64;
                        return;
                    }
                    fail(r, "Dict 的键不是 64 位整数：" + std::string(text));
                case TypeKind::Enum:
                    if (auto v = enumFromText(k, text)) {
                        k.ops.setInt(e, *v);
                        ptr = e;
                        return;
                    }
                    fail(r, "Dict 的键不是 " + k.fullName + " 的值：" + std::string(text));
                default: {
                    const int64_t off = r.offsetOf(r.p_);
                    throw JsonError("不支持的 Dict：" + dict.fullName, off);
                }
            }
        }
    };

    void skipObject() {
        enter();
        expect('{');
        skipBlanks();
        // No progress check is needed, since each round must read a quoted key; the list loops
        // have no such guarantee.
        while (peek() != '}') {
            getStr();
            skipBlanks();
            expect(':');
            skipBlanks();
            // Goes through decode, so nested containers count towards the depth limit in dropped
            // values too.
            decode(nullptr, nullptr);
            skipSeparator();
        }
        ++p_;
        leave();
    }
    void skipList() {
        enter();
        expect('[');
        skipBlanks();
        while (peek() != ']') {
            const char* item = p_;
            decode(nullptr, nullptr);
            skipSeparator();
            // The same guard as in fillList, needed because an empty segment reads as a value here
            // as well.
            noProgress(item);
        }
        ++p_;
        leave();
    }

    // ---- Filling an existing target (JSON::Fill)

    [[noreturn]] static void refuse(const char* what, const TypeInfo& t) { throw JsonError(what + t.fullName); }

    void fillTarget(const TypeInfo& t, void* slot) {
        // Filling works on something that can change in place, so numbers, strings, dates and
        // enumerations are refused whatever the text says.
        switch (t.kind) {
            case TypeKind::UInt8:
            case TypeKind::Int16:
            case TypeKind::Int32:
            case TypeKind::UInt32:
            case TypeKind::Int64:
            case TypeKind::Float:
            case TypeKind::Double: refuse("不支持填充基本类型：", t);
            case TypeKind::String: refuse("不支持填充字符串：", t);
            case TypeKind::Enum: refuse("不支持填充枚举：", t);
            case TypeKind::Bool:
            case TypeKind::DateTime: refuse("不支持填充值类型（如：bool、int、enum、struct 等）：", t);
            case TypeKind::Optional: {
                // A value already held is kept and filled; an empty optional gets a new one first.
                // If that new value is a null record reference, the Record case below throws.
                void* inner = t.ops.hasValue(slot) ? const_cast<void*>(t.ops.value(slot)) : t.ops.emplace(slot);
                fillTarget(*t.element, inner);
                return;
            }
            case TypeKind::Record: {
                // There is no object creation on this path: the caller supplies it, and its own
                // class decides the members.
                Object* obj = t.ops.getObject(slot);
                if (!obj) throw JsonError("target 为空");
                fillObject(obj, obj->typeInfo());
                return;
            }
            case TypeKind::Dynamic: {
                Dyn& d = *static_cast<Dyn*>(slot);
                // The current contents decide, not the text: an object, map or list that is
                // present gets filled, and anything else, an empty reference included, is refused.
                if (Object* obj = d.object()) fillObject(obj, obj->typeInfo());
                else if (auto* m = std::get_if<std::shared_ptr<Dyn::Map>>(&d.v); m && *m) fillContainer(typeOf<Dyn::Map>(), m->get());
                else if (auto* l = std::get_if<std::shared_ptr<Dyn::List>>(&d.v); l && *l) fillContainer(typeOf<Dyn::List>(), l->get());
                else refuse("不支持填充值类型（如：bool、int、enum、struct 等）：", t);
                return;
            }
            case TypeKind::List:
            case TypeKind::Dict: fillContainer(t, slot); return;
        }
    }
    void fillContainer(const TypeInfo& t, void* slot) {
        const char c = peek();
        // This check and the array check come before the clearing, so a text that starts with
        // neither bracket leaves the container as it was.
        if (c != '{' && c != '[') formatError(p_);
        if (t.isArray) refuse("不支持填充数组：", t);
        t.ops.clear(slot);
        if (c == '{') {
            if (t.kind != TypeKind::Dict) refuse("不是 Dict：", t);
            fillDict(t, slot);
        } else {
            if (t.kind != TypeKind::List) refuse("不是 List：", t);
            fillList(t, slot);
        }
    }
    void fillObject(Object* obj, const TypeInfo& type) {
        const char c = peek();
        // Given its own message, because the text is well formed and merely does not suit a
        // record. obj may be null here, for a static fill.
        if (c == '[') refuse("不是数组或 List 或 object：", type);
        if (c != '{') formatError(p_);
        fillRecord(obj, type);
    }

private:
    const std::unordered_map<std::string_view, const MemberInfo*>& memberMap(const TypeInfo& type) {
        if (byNameOverride_) return *byNameOverride_;
        // An attribute type overrides the fields/properties option: fields and properties are then
        // both candidates, and members() narrows them by the attribute.
        const auto& list = att_ ? members(type, att_, Select::Both, flags_)
                                : members(type, nullptr, selectOf(option_, DecodeOption::DecodeFields,
                                                                  DecodeOption::DecodeProperties), flags_);
        // A later member of the same name (a redeclaration) replaces an earlier one.
        auto [it, fresh] = maps_.try_emplace(&list);
        // Built once per member list. The key is the list's address, which identifies it because
        // members() hands out cached lists.
        if (fresh)
            for (const MemberInfo* m : list) it->second[m->Name] = m;
        return it->second;
    }

    const char* const begin_;
    const char* const end_;
    const char* p_;
    const TypeInfo* att_;
    int32_t option_;
    int32_t flags_;
    int depth_ = 0;
    // Backs the views getStr returns for strings with escapes; being a single buffer, it holds one
    // such string at a time.
    std::string scratch_;
    const std::unordered_map<std::string_view, const MemberInfo*>* byNameOverride_ = nullptr;
    // Member maps by member list; the lists are cached for the program's life.
    static inline std::unordered_map<const void*, std::unordered_map<std::string_view, const MemberInfo*>> maps_;
};

}  // namespace

bool JSON::decodeSlot(const TypeInfo& type, void* slot, std::string_view jsonCode, const TypeInfo* memberAttType,
                      int32_t decodeOption, int32_t bindingFlags) {
    const std::string_view text = trimUnicode(jsonCode);
    // Blank text leaves the slot untouched and reports nothing, so the caller's initial value
    // stands.
    if (text.empty()) return false;
    Reader r(text, memberAttType, decodeOption, bindingFlags);
    return r.decode(&type, slot);
}

std::shared_ptr<Object> JSON::Decode(const TypeInfo& type, std::string_view jsonCode, const TypeInfo* memberAttType,
                                     int32_t decodeOption, int32_t bindingFlags) {
    const std::string_view text = trimUnicode(jsonCode);
    if (text.empty()) return nullptr;
    Reader r(text, memberAttType, decodeOption, bindingFlags);
    // The Reader has stepped over leading blanks, so peek sees the first real character.
    if (r.peek() == '{' && type.isRecord()) return r.readRecordObject(type);
    // Any other text is read through for its errors and then gives null, so a malformed list still
    // throws while a bare null does not.
    r.decode(nullptr, nullptr);
    return nullptr;
}

void JSON::fillSlot(const TypeInfo& type, void* slot, std::string_view jsonCode, const TypeInfo* memberAttType,
                    int32_t decodeOption, int32_t bindingFlags) {
    const std::string_view text = trimUnicode(jsonCode);
    // Blank text changes nothing, whereas "[]" would empty a list.
    if (text.empty()) return;
    Reader r(text, memberAttType, decodeOption, bindingFlags);
    r.fillTarget(type, slot);
}

void JSON::Fill(Object* target, std::string_view jsonCode, const TypeInfo* memberAttType, int32_t decodeOption,
                int32_t bindingFlags) {
    // Comes before the blank test, so a null target throws even when there is nothing to read.
    if (!target) throw JsonError("target 为空");
    const std::string_view text = trimUnicode(jsonCode);
    if (text.empty()) return;
    Reader r(text, memberAttType, decodeOption, bindingFlags);
    // The target's runtime class is used, so members of a derived class are filled through a base
    // pointer.
    r.fillObject(target, target->typeInfo());
}

void JSON::FillStatic(const TypeInfo& type, std::string_view jsonCode, const TypeInfo* memberAttType,
                      int32_t decodeOption, int32_t bindingFlags) {
    const std::string_view text = trimUnicode(jsonCode);
    if (text.empty()) return;
    Reader r(text, memberAttType, decodeOption, bindingFlags);
    // A null object makes storeMember write static fields and pass over instance members.
    r.fillObject(nullptr, type);
}

void JSON::Fill(Object& target, std::string_view jsonCode, const std::vector<const MemberInfo*>& members,
                int32_t decodeOption, int32_t bindingFlags) {
    const std::string_view text = trimUnicode(jsonCode);
    if (text.empty()) return;
    Reader r(text, nullptr, decodeOption, bindingFlags);
    // The trimmed text cannot begin with a blank, so its first byte is the character peek looked
    // at.
    if (r.peek() != '{') r.formatError(text.data());
    r.fillRecord(&target, members);
}
