// sg_font: bakes every font of a fonts.json over the gathered character set.
//   sg_font --styles FILE --charset FILE --font-dir DIR [--font-dir DIR]... --out DIR [--json DIR]...
// A style with "shows" is baked over its own characters, gathered from the
// JSON folders (templates and tables); the others over the whole set.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tools/common/files.h"
#include "tools/common/utf8.h"
#include "tools/font/bake.h"
#include "tools/font/charset.h"

namespace fs = std::filesystem;
using namespace tools;

int main(int argc, char** argv) {
    std::string styles, charset, out;
    std::vector<fs::path> fontDirs, jsonDirs;
    // Whole pairs after the program name make argc odd, so an even count is a usage error.
    bool bad = argc % 2 == 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--styles") styles = argv[i + 1];
        else if (a == "--charset") charset = argv[i + 1];
        else if (a == "--font-dir") fontDirs.push_back(fs::u8path(argv[i + 1]));
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--json") jsonDirs.push_back(fs::u8path(argv[i + 1]));
        else bad = true;
    }
    if (bad || styles.empty() || charset.empty() || out.empty() || fontDirs.empty()) {
        std::fprintf(stderr, "usage: sg_font --styles FILE --charset FILE --font-dir DIR... --out DIR [--json DIR]...\n");
        return 2;
    }
    try {
        std::u32string chars;
        // Dropping everything below U+0020 removes the line end that closes the charset file.
        for (char32_t c : decodeUtf8(readText(fs::u8path(charset))))
            if (c >= 0x20) chars += c;
        // The base characters are added here as well, so the shared set has them whatever the
        // charset file holds.
        for (char32_t c : baseCharacters()) chars += c;
        const fs::path outDir = fs::u8path(out);
        std::set<std::string> made;
        for (const auto& st : parseFontStyles(readText(fs::u8path(styles)), styles)) {
            fs::path file;
            // Folders are tried in the order given on the command line, and the first one holding
            // the file wins.
            for (const auto& d : fontDirs)
                if (fs::exists(d / st.file)) { file = d / st.file; break; }
            if (file.empty())
                throw ToolError("font \"" + st.name + "\": the file " + st.file +
                                " is in none of the font folders (is fonts-noto-cjk installed?)");
            std::u32string own;
            // A style with its own sources gets a fresh Charset, so nothing gathered for one font
            // leaks into another. --json is optional until such a style turns up, which is why it
            // is checked here and not with the arguments.
            if (st.shows) {
                if (jsonDirs.empty()) throw ToolError("font \"" + st.name + "\" shows its own texts: give --json DIR");
                Charset cs;
                cs.addShownIn(st.name, *st.shows, jsonDirs);
                for (char32_t c : cs.chars) own += c;
            }
            const BakedFont f = bakeFont(st, file, st.shows ? own : chars);
            writeIfChanged(outDir / fs::u8path(st.name + ".fnt"), f.fnt());
            writePng(outDir / fs::u8path(st.name + "_0.png"), f.page);
            // Records the names written in this run, for the clean-up after the loop.
            made.insert(st.name + ".fnt");
            made.insert(st.name + "_0.png");
            std::printf("font %s: %zu glyphs on a %dx%d page\n", st.name.c_str(), f.glyphs.size(), f.page.width,
                        f.page.height);
        }
        // Removes .fnt and .png files in the output folder that this run did not make, such as
        // those of a style since dropped from the list. Any exception above skips this step, so a
        // failed run deletes nothing. The output folder must therefore not hold other files of
        // these types.
        for (const auto& ext : {".fnt", ".png"})
            for (const auto& f : listFiles(outDir, ext))
                if (!made.count(u8(f.filename()))) fs::remove(f);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sg_font: %s\n", e.what());
        return 1;
    }
}
