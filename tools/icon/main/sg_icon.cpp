// sg_icon: draws the application icon from its SVG template (the game's art
// parts, with the title's letters as outlines) as a self-contained scalable
// SVG and as PNGs in the usual hicolor sizes, plus the window's icon.
//   sg_icon --template FILE --parts DIR --font FILE --family NAME --name ID
//           --icons DIR --window-icon FILE.png
#include <cstdio>
#include <map>
#include <string>

#include "tools/atlas/raster.h"
#include "tools/atlas/template.h"
#include "tools/common/files.h"
#include "tools/common/image.h"
#include "tools/common/utf8.h"
#include "tools/icon/glyph_outline.h"

namespace fs = std::filesystem;
using namespace tools;

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int kWindowIconSize = 256;
constexpr double kDesignSize = 256;  // the template's width and height

std::u32string u32(const std::string& s) {
    const auto cps = decodeUtf8(s);
    return {cps.begin(), cps.end()};
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    for (const char* a : {"--template", "--parts", "--font", "--family", "--name", "--icons", "--window-icon"})
        if (!args.count(a) || argc % 2 == 0) {
            std::fprintf(stderr,
                         "usage: sg_icon --template FILE --parts DIR --font FILE --family NAME --name ID --icons DIR "
                         "--window-icon FILE.png\n");
            return 2;
        }
    try {
        const fs::path tmpl = fs::u8path(args["--template"]);
        const fs::path font = fs::u8path(args["--font"]);
        Vars vars;
        // The title as the logo sets it: 三国 large, 推币机 small.
        vars["title"] = outlineText(font, args["--family"], u32("三国"), 86, 4).path;
        vars["subtitle"] = outlineText(font, args["--family"], u32("推币机"), 30, 6).path;
        const std::string svg = expandTemplate(readText(tmpl), vars, fs::u8path(args["--parts"]), u8(tmpl));
        const fs::path icons = fs::u8path(args["--icons"]);
        const std::string file = args["--name"] + ".png";
        fs::create_directories(icons / "scalable/apps");
        writeIfChanged(icons / "scalable/apps" / (args["--name"] + ".svg"), svg);
        for (int size : kSizes) {
            const Raster r = rasteriseSvg(svg, size / kDesignSize, u8(tmpl));
            const fs::path dir = icons / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            fs::create_directories(dir);
            writeIfChanged(dir / file, encodePng(r.image));
        }
        const Raster w = rasteriseSvg(svg, kWindowIconSize / kDesignSize, u8(tmpl));
        const fs::path windowIcon = fs::u8path(args["--window-icon"]);
        fs::create_directories(windowIcon.parent_path());
        writeIfChanged(windowIcon, encodePng(w.image));
        std::printf("icon %s: scalable and %zu sizes\n", args["--name"].c_str(), std::size(kSizes));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sg_icon: %s\n", e.what());
        return 1;
    }
}
