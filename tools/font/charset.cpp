/*
 * Gathers the characters a font has to hold from C++ sources and JSON documents. charsetInputs
 * lists the files, addFile picks a reader by extension, and the strings found go through addText,
 * which drops characters that are not drawn and reports those that cannot be held. The C++ reader
 * is one forward scan over the text; the JSON readers share a walk over the parsed document.
 * addShownIn builds a narrower set for a single font. Characters accumulate in Charset::chars, a
 * set, so the order of calls does not change it.
 */
#include "tools/font/charset.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "tools/common/files.h"
#include "tools/common/utf8.h"

namespace tools {

namespace {

// Resolves one escape sequence starting after the backslash at s[i].
void unescape(std::string_view s, size_t& i, std::string& out) {
    // A backslash that ends the text adds nothing. Otherwise i is advanced past the whole
    // sequence, so the caller can go on from it directly.
    if (i >= s.size()) return;
    const char c = s[i++];
    switch (c) {
        case 'n': out += '\n'; return;
        case 't': out += '\t'; return;
        case 'r': out += '\r'; return;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
            // At most three octal digits in all, the first already read: \101 goes 1, 8, 65 and
            // gives 'A'.
            int v = c - '0';
            for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) v = v * 8 + (s[i++] - '0');
            out += static_cast<char>(v);
            return;
        }
        case 'x': {
            int v = 0;
            while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])))
                v = v * 16 + (std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : (std::tolower(s[i]) - 'a' + 10)), ++i;
            out += static_cast<char>(v & 0xFF);
            return;
        }
        case 'u': case 'U': {
            const int n = c == 'u' ? 4 : 8;
            char32_t v = 0;
            for (int k = 0; k < n && i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++k, ++i)
                v = v * 16 + static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : (std::tolower(s[i]) - 'a' + 10));
            appendUtf8(out, v);
            return;
        }
        default: out += c; return;  // \\ \" \' \? and the rest stand for themselves
    }
}

// Whether the quote at s[i] sits inside a number (a digit separator): the
// token before it starts with a digit.
bool inNumber(std::string_view s, size_t i) {
    // Walks back over letters, digits, quotes and dots to the start of the token. For the quote in
    // 1'000 that is '1', so it is a separator; for u'a' it is 'u', so a character literal opens
    // there.
    size_t k = i;
    while (k > 0 && (std::isalnum(static_cast<unsigned char>(s[k - 1])) || s[k - 1] == '\'' || s[k - 1] == '.')) --k;
    return k < i && std::isdigit(static_cast<unsigned char>(s[k]));
}

}  // namespace

std::vector<std::string> cppStringLiterals(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        // Comments are tested before quotes, so a quote inside one opens no literal. Slashes
        // inside a string never get here, because the string branches consume the literal whole.
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t e = s.find("*/", i + 2);
            // An unclosed block comment swallows the rest of the text.
            i = e == std::string_view::npos ? s.size() : e + 2;
        } else if (c == '\'' && inNumber(s, i)) {
            ++i;  // a digit separator: 1'000
        } else if (c == '\'') {
            // An escape is stepped over as two characters, so '\'' does not end early, and '"'
            // does not open a string. A newline also ends the literal, which limits the damage of
            // a stray quote to its line.
            ++i;  // a character literal
            while (i < s.size() && s[i] != '\'' && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_') ||
                    s[i - 1] == '8' || s[i - 1] == 'u' || s[i - 1] == 'U' || s[i - 1] == 'L')) {
            // An R that merely ends an identifier does not count, but one after an encoding
            // prefix, as in u8R or LR, does. The delimiter lies between the quote and the
            // parenthesis.
            const size_t open = s.find('(', i + 2);
            if (open == std::string_view::npos) break;
            // For R"ab(x)ab" the closing mark is )ab" and the content is x. Backslashes in it stay
            // as they are, since raw strings have no escapes.
            const std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
            const size_t e = s.find(close, open + 1);
            // Without a closing mark the literal runs to the end of the text.
            const size_t end = e == std::string_view::npos ? s.size() : e;
            out.emplace_back(s.substr(open + 1, end - open - 1));
            i = e == std::string_view::npos ? s.size() : e + close.size();
        } else if (c == '"') {
            std::string lit;
            ++i;
            while (i < s.size() && s[i] != '"' && s[i] != '\n') {
                // Escapes are resolved here, so \" joins the literal and does not end it.
                if (s[i] == '\\') {
                    ++i;
                    unescape(s, i, lit);
                } else {
                    lit += s[i++];
                }
            }
            ++i;
            out.push_back(std::move(lit));
        } else {
            ++i;
        }
    }
    return out;
}

namespace {

nlohmann::json parseJson(std::string_view text, const std::string& where) {
    try {
        // The arguments after the text mean no callback, exceptions on errors, and comments in the
        // JSON accepted. Failures are rethrown as ToolError with the document's name in front.
        return nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        throw ToolError(where + ": not valid JSON: " + e.what());
    }
}

// Every value of a document, at any depth.
template <class F>
void eachValue(const nlohmann::json& doc, F&& f) {
    // An explicit stack replaces recursion, so deep nesting costs no call depth. It holds pointers
    // into doc, which must stay alive and unchanged during the walk; a temporary passed by a
    // caller lives until the call returns. Siblings come out last first, so results are not in
    // document order.
    std::vector<const nlohmann::json*> stack{&doc};
    while (!stack.empty()) {
        const auto* j = stack.back();
        stack.pop_back();
        f(*j);
        if (j->is_structured())
            for (const auto& v : *j) stack.push_back(&v);
    }
}

}  // namespace

std::vector<std::string> jsonStrings(std::string_view text, const std::string& where) {
    std::vector<std::string> out;
    eachValue(parseJson(text, where), [&](const nlohmann::json& j) {
        if (j.is_string()) out.push_back(j.get<std::string>());
    });
    return out;
}

std::vector<std::string> txtTextsInFont(std::string_view json, const std::string& font, const std::string& where) {
    std::vector<std::string> out;
    eachValue(parseJson(json, where), [&](const nlohmann::json& o) {
        if (!o.is_object()) return;
        // The three members must sit in the same object. A "type" or "font" that is not a string
        // simply compares unequal.
        const auto type = o.find("type"), f = o.find("font"), text = o.find("text");
        if (type != o.end() && *type == "Txt" && f != o.end() && *f == font && text != o.end() && text->is_string())
            out.push_back(text->get<std::string>());
    });
    return out;
}

std::vector<std::string> tableColumn(std::string_view json, const std::string& key, const std::string& where) {
    const nlohmann::json doc = parseJson(json, where);
    if (!doc.is_array()) throw ToolError(where + ": a data table is a list of records");
    std::vector<std::string> out;
    // Records without the key, or with a value that is not a string, are skipped; one text in the
    // column is enough to pass.
    for (const auto& r : doc)
        if (auto v = r.find(key); r.is_object() && v != r.end() && v->is_string()) out.push_back(v->get<std::string>());
    // A column with no text at all is an error, so a misspelled name does not quietly yield a font
    // without its characters.
    if (out.empty()) throw ToolError(where + ": no record has a text \"" + key + "\"");
    return out;
}

const std::u32string& baseCharacters() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::u32string base = [] {
        std::u32string s;
        for (char32_t c = 0x20; c < 0x7F; ++c) s += c;
        // Full-width punctuation, brackets, digits and signs of a Chinese UI.
        const char* extra =
            "，。、；：？！…—～·‘’“”（）《》〈〉【】「」『』〔〕［］｛｝"
            "０１２３４５６７８９％＋－×÷＝＜＞／＠＃＆＊￥、"
            "★☆●○◆◇■□▲△▼▽→←↑↓√①②③④⑤⑥⑦⑧⑨⑩°※　";
        for (char32_t c : decodeUtf8(extra)) s += c;
        return s;
    }();
    return base;
}

void Charset::addText(std::string_view utf8, const std::string& where) {
    for (char32_t c : decodeUtf8(utf8)) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;  // controls: line breaks and the like
        // Spacing and invisible format characters (the JSON reader's whitespace
        // table has them, for instance) are never drawn as glyphs.
        if (c == 0x1680 || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
            (c >= 0x205F && c <= 0x206F) || c == 0xFEFF)
            continue;
        // A 16-bit range ends at U+FFFF, so U+1F600 is reported as "where: U+1F600". The
        // replacement character and lone surrogates are reported too. Each occurrence adds an
        // entry, even for a repeated character.
        if (c > 0xFFFF || c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF)) {
            skipped.push_back(where + ": U+" + [&] {
                char b[16];
                std::snprintf(b, sizeof b, "%04X", static_cast<unsigned>(c));
                return std::string(b);
            }());
            continue;
        }
        chars.insert(c);
    }
}

void Charset::addFile(const std::filesystem::path& file) {
    const std::string text = readText(file);
    const std::string ext = file.extension().string();
    const std::string where = u8(file);
    // The extension is matched exactly, case included; anything but .json is read as C++ source.
    if (ext == ".json") {
        for (const auto& s : jsonStrings(text, where)) addText(s, where);
    } else {
        for (const auto& s : cppStringLiterals(text)) addText(s, where);
    }
}

void Charset::addShownIn(const std::string& font, const FontSources& sources,
                         const std::vector<std::filesystem::path>& jsonDirs) {
    for (char32_t c : baseCharacters()) chars.insert(c);
    for (const auto& file : charsetInputs(jsonDirs, {}))
        for (const auto& s : txtTextsInFont(readText(file), font, u8(file))) addText(s, u8(file));
    for (const std::string& column : sources.columns) {
        // Splits at the last dot, so a table name may itself contain dots. An empty table or
        // column part is refused.
        const size_t dot = column.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == column.size())
            throw ToolError("font \"" + font + "\": \"" + column + "\" is not TABLE.COLUMN");
        const std::string table = column.substr(0, dot) + ".json";
        bool found = false;
        for (const auto& dir : jsonDirs) {
            // Tables are looked up directly in each folder, not in its subfolders, unlike the
            // templates above. Every folder that has the table contributes; only a table found in
            // none is an error.
            const std::filesystem::path file = dir / std::filesystem::u8path(table);
            if (!std::filesystem::exists(file)) continue;
            found = true;
            for (const auto& s : tableColumn(readText(file), column.substr(dot + 1), u8(file))) addText(s, u8(file));
        }
        if (!found) throw ToolError("font \"" + font + "\": no table " + table + " in the JSON folders");
    }
}

std::string Charset::utf8() const {
    std::string out;
    // The set iterates in ascending order, so the output has each character once, by code point.
    for (char32_t c : chars) appendUtf8(out, c);
    return out;
}

std::vector<std::filesystem::path> charsetInputs(const std::vector<std::filesystem::path>& jsonDirs,
                                                 const std::vector<std::filesystem::path>& sourceDirs) {
    std::vector<std::filesystem::path> out;
    auto walk = [&](const std::filesystem::path& dir, const std::vector<std::string>& exts) {
        std::error_code ec;
        // A folder that does not exist is passed over without an error.
        if (!std::filesystem::is_directory(dir, ec)) return;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file()) continue;
            const std::string ext = e.path().extension().string();
            if (std::find(exts.begin(), exts.end(), ext) != exts.end()) out.push_back(e.path());
        }
    };
    for (const auto& d : jsonDirs) walk(d, {".json"});
    for (const auto& d : sourceDirs) walk(d, {".cpp", ".h"});
    // Directory iteration has no fixed order, so sorting makes runs repeatable. It also puts equal
    // paths side by side, which unique needs to drop files reached through overlapping folders.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace tools
