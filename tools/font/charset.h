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

struct Charset {
    std::set<char32_t> chars;
    // Characters that a bitmap font cannot hold (outside the 16-bit range);
    // reported, not added.
    std::vector<std::string> skipped;

    void addText(std::string_view utf8, const std::string& where);
    // .json files add their string values, .cpp/.h files their literals.
    void addFile(const std::filesystem::path& file);
    std::string utf8() const;
};

// The files that feed the character set, sorted: `*.json` under the JSON
// folders and `*.cpp`/`*.h` under the source folders, recursively.
std::vector<std::filesystem::path> charsetInputs(const std::vector<std::filesystem::path>& jsonDirs,
                                                 const std::vector<std::filesystem::path>& sourceDirs);

}  // namespace tools
