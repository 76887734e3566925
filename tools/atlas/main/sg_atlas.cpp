// sg_atlas: builds every sprite group of the art folder (each subfolder with a
// sprites.json) into its resource folder: atlas.json and atlas_<n>.png.
//   sg_atlas --art DIR --tables DIR --out DIR
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "tools/atlas/atlas.h"
#include "tools/atlas/raster.h"
#include "tools/common/files.h"

namespace fs = std::filesystem;

// SVG text is laid out by Pango and fontconfig, which keep their caches for
// the life of the process; the leak checker of sanitizer builds would take
// those for leaks of ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
using namespace tools;

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    if (argc % 2 == 0 || !args.count("--art") || !args.count("--tables") || !args.count("--out")) {
        std::fprintf(stderr, "usage: sg_atlas --art DIR --tables DIR --out DIR\n");
        return 2;
    }
    try {
        const fs::path art = fs::u8path(args["--art"]), out = fs::u8path(args["--out"]);
        const Tables tables = Tables::load(fs::u8path(args["--tables"]));
        std::vector<fs::path> groups;
        for (const auto& e : fs::directory_iterator(art))
            if (e.is_directory() && fs::exists(e.path() / "sprites.json")) groups.push_back(e.path());
        std::sort(groups.begin(), groups.end());
        for (const auto& dir : groups) {
            const GroupManifest g = loadGroup(dir, art, tables);
            std::vector<std::pair<SpriteSource, Image>> rastered;
            for (const auto& s : g.sprites) {
                Raster r = rasteriseSvg(s.svg, g.scale, s.where);
                bleedColour(r.image, 4);
                rastered.emplace_back(s, std::move(r.image));
            }
            const Atlas a = packAtlas(rastered, g.scale);
            const fs::path folder = out / fs::u8path(g.folder);
            fs::create_directories(folder);
            for (size_t i = 0; i < a.pages.size(); ++i) writePng(folder / ("atlas_" + std::to_string(i) + ".png"), a.pages[i]);
            writeIfChanged(folder / "atlas.json", a.json());
            for (const auto& f : listFiles(folder, ".png")) {
                const std::string n = u8(f.filename());
                bool ours = false;
                for (size_t i = 0; i < a.pages.size(); ++i) ours |= n == "atlas_" + std::to_string(i) + ".png";
                if (!ours) fs::remove(f);
            }
            std::printf("atlas %s: %zu sprites on %zu page(s)\n", g.folder.c_str(), a.sprites.size(), a.pages.size());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sg_atlas: %s\n", e.what());
        return 1;
    }
}
