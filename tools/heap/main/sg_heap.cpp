// sg_heap: writes the board's built-in layout.
//   sg_heap --assets <build>/assets [--seed N] [--out FILE]
// The layout goes to FILE (default: standard output); the same seed gives the
// same text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/heap/heap_builder.h"

int main(int argc, char** argv) {
    std::string assets, out;
    uint64_t seed = 20220304;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag given as the last word has no value, so the `i + 1 < argc` test sends it down to
        // the usage message and exit code 2, just like an unknown word.
        if (a == "--assets" && i + 1 < argc) assets = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: sg_heap --assets DIR [--seed N] [--out FILE]\n");
            return 2;
        }
    }
    if (assets.empty()) {
        std::fprintf(stderr, "sg_heap: --assets names the game's resource folder\n");
        return 2;
    }
    HeapBuilder builder(assets, seed);
    // Progress goes to standard error because standard output may carry the layout itself; a stray
    // line there would corrupt the text.
    const HeapResult r = builder.build([](const std::string& s) { std::fprintf(stderr, "sg_heap: %s\n", s.c_str()); });
    // Counts and frames are printed before `ok` is checked, so a failed build still reports how
    // far it got.
    for (const auto& [kind, n] : r.counts) std::fprintf(stderr, "sg_heap: %s %d\n", kind.c_str(), n);
    std::fprintf(stderr, "sg_heap: %lld frames\n", static_cast<long long>(r.frames));
    if (!r.ok) {
        std::fprintf(stderr, "sg_heap: %s\n", r.error.c_str());
        return 1;
    }
    if (out.empty()) {
        std::fwrite(r.layoutJson.data(), 1, r.layoutJson.size(), stdout);
        return 0;
    }
    // Binary mode keeps line ends untranslated, so the file holds exactly the bytes of
    // `layoutJson`.
    std::ofstream f(out, std::ios::binary);
    f << r.layoutJson;
    if (!f) {
        std::fprintf(stderr, "sg_heap: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
