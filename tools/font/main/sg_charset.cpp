// sg_charset: writes the set of characters the game can show, as one line of
// UTF-8 in code point order.
//   sg_charset --out FILE [--json DIR]... [--sources DIR]...
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/files.h"
#include "tools/font/charset.h"

namespace fs = std::filesystem;
using namespace tools;

int main(int argc, char** argv) {
    std::string out;
    std::vector<fs::path> jsonDirs, sourceDirs;
    // Arguments are read as flag and value pairs. An unknown flag empties out and ends the loop,
    // which leads to the usage message below.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--out") out = argv[i + 1];
        else if (a == "--json") jsonDirs.push_back(fs::u8path(argv[i + 1]));
        else if (a == "--sources") sourceDirs.push_back(fs::u8path(argv[i + 1]));
        else out.clear(), i = argc;
    }
    // The program name plus whole pairs makes argc odd; an even count means a flag without its
    // value.
    if (out.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: sg_charset --out FILE [--json DIR]... [--sources DIR]...\n");
        return 2;
    }
    try {
        Charset cs;
        cs.addText(std::string(), "");
        // Inserted directly, so these characters bypass the filter in addText and are present even
        // with no input folders.
        for (char32_t c : baseCharacters()) cs.chars.insert(c);
        for (const auto& f : charsetInputs(jsonDirs, sourceDirs)) cs.addFile(f);
        // Skipped characters are only reported; they do not change the exit code.
        for (const auto& s : cs.skipped)
            std::fprintf(stderr, "sg_charset: %s is outside what a bitmap font holds; not baked\n", s.c_str());
        writeIfChanged(fs::u8path(out), cs.utf8() + "\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sg_charset: %s\n", e.what());
        return 1;
    }
}
