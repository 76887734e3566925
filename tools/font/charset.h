#pragma once
// The characters the game can show: every string value of the JSON resources
// (data tables, templates), every string literal of the game's C++ sources,
// printable ASCII and the full-width punctuation of a Chinese interface.
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The contents of the string literals of C++ source text, escapes resolved.
// Comments, character literals and raw strings are understood.
std::vector<std::string> cppStringLiterals(std::string_view source);
// Every string value (not key) of a JSON text, at any depth.
std::vector<std::string> jsonStrings(std::string_view text, const std::string& where);

// Printable ASCII and the Chinese punctuation, digits and symbols the
// interface may use even before any text does.
const std::u32string& baseCharacters();

// Where a font's characters come from when it does not hold the whole set:
// the texts of the templates' Txt components drawn in it, and the values of
// the named table columns ("Wujiang(武将).Name") that the game shows in it.
struct FontSources {
    std::vector<std::string> columns;
};
// The "text" of every Txt component whose "font" is `font`, at any depth of a
// template document.
std::vector<std::string> txtTextsInFont(std::string_view json, const std::string& font, const std::string& where);
// The string values of `key` in every record of a data table document.
std::vector<std::string> tableColumn(std::string_view json, const std::string& key, const std::string& where);

struct Charset {
    std::set<char32_t> chars;
    // Characters that a bitmap font cannot hold (outside the 16-bit range);
    // reported, not added.
    std::vector<std::string> skipped;

    void addText(std::string_view utf8, const std::string& where);
    // .json files add their string values, .cpp/.h files their literals.
    void addFile(const std::filesystem::path& file);
    // The characters a font with its own sources holds: the base characters,
    // its templates' texts and its columns, from the JSON files under `jsonDirs`.
    void addShownIn(const std::string& font, const FontSources& sources,
                    const std::vector<std::filesystem::path>& jsonDirs);
    std::string utf8() const;
};

// The files that feed the character set, sorted: `*.json` under the JSON
// folders and `*.cpp`/`*.h` under the source folders, recursively.
std::vector<std::filesystem::path> charsetInputs(const std::vector<std::filesystem::path>& jsonDirs,
                                                 const std::vector<std::filesystem::path>& sourceDirs);

}  // namespace tools
