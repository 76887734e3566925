// sg_sound: renders every recipe of the sound folder into a WAV of the game's
// "Sound" resource folder, levelled to one loudness measure, and checks that
// every sound the data tables name has a recipe.
//   sg_sound --recipes DIR --tables DIR --out DIR [--report FILE]
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/common/files.h"
#include "tools/common/tables.h"
#include "tools/sound/level.h"
#include "tools/sound/music.h"
#include "tools/sound/recipe.h"
#include "tools/sound/wav.h"

namespace fs = std::filesystem;
using namespace tools;
using namespace tools::sound;

namespace {

int usage() {
    std::fprintf(stderr, "usage: sg_sound --recipes DIR --tables DIR --out DIR [--report FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    // Arguments are read as flag and value pairs; an unknown flag is stored and has no effect.
    for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
    // `argc` counts the program name too, so complete pairs make it odd. An even count means a
    // flag lacks its value or a stray word was given.
    if (argc % 2 == 0 || !args.count("--recipes") || !args.count("--tables") || !args.count("--out")) return usage();
    try {
        const fs::path recipes = fs::u8path(args["--recipes"]), out = fs::u8path(args["--out"]);
        const Tables tables = Tables::load(fs::u8path(args["--tables"]));

        std::map<std::string, fs::path> byName;
        for (const auto& f : listFiles(recipes, ".json")) {
            const std::string n = u8(f.filename());
            // Cuts the five characters of ".json", so "coin.json" is filed under "coin", the form
            // in which the tables name sounds. The map also sorts the names, which fixes the order
            // of rendering and of the report rows.
            byName[n.substr(0, n.size() - 5)] = f;
        }
        // Every sound a table names must have a recipe.
        std::string missing;
        // Gathers the gaps instead of throwing at the first, so one run lists them all. An empty
        // name means that no sound is asked for.
        auto need = [&](const std::string& name, const std::string& who) {
            if (!name.empty() && !byName.count(name))
                missing += "  no recipe for the sound \"" + name + "\" named by " + who + "\n";
        };
        for (const auto& it : tables.items) need(it.dropFx, "the item \"" + it.name + "\" (dropFx)");
        for (const auto& r : tables.roles)
            for (const auto& fx : r.fxs) need(fx, "the role \"" + r.name + "\" (FXs)");
        // Thrown before the output folder is created or written, so an incomplete recipe set
        // leaves earlier results as they were.
        if (!missing.empty()) throw ToolError("sound recipes are missing (add them to " + u8(recipes) + "):\n" + missing);

        fs::create_directories(out);
        std::string report = "sound\tchannels\tseconds\tmeasure\tbefore LUFS\tafter LUFS\tpeak dBFS\tlimited dB\n";
        for (const auto& [name, file] : byName) {
            nlohmann::json doc;
            try {
                // The last two arguments make the parser throw on errors and accept comments
                // inside the recipes.
                doc = nlohmann::json::parse(readText(file), nullptr, true, true);
            } catch (const nlohmann::json::exception& e) {
                // The parser's message does not know the file, so it is thrown again with the path
                // in front.
                throw ToolError(u8(file) + ": not valid JSON: " + e.what());
            }
            // `value` throws on anything but an object, hence the check before it; a recipe that
            // is not an object goes on to `renderEffect`.
            const bool music = doc.is_object() && doc.value("music", false);
            Rendered r = music ? renderMusic(doc, u8(file)) : renderEffect(doc, u8(file));
            // A numeric "target" in the recipe wins; otherwise music aims at -18 and effects at
            // -16 LUFS.
            const double target = doc.is_object() && doc.contains("target") && doc["target"].is_number()
                                      ? doc["target"].get<double>()
                                      : (music ? kMusicTarget : kEffectTarget);
            const LevelReport lr = level(r, music, target);
            writeIfChanged(out / fs::u8path(name + ".wav"), encodeWav(r.left, r.stereo() ? &r.right : nullptr));
            char line[256];
            // The last field is empty for most purposes and adds a ninth column just for sounds
            // that stayed below their target.
            std::snprintf(line, sizeof line, "%s\t%d\t%.3f\t%s\t%.1f\t%.1f\t%.1f\t%.1f%s\n", name.c_str(),
                          r.stereo() ? 2 : 1, static_cast<double>(r.left.size()) / kRate,
                          music ? "integrated" : "momentary max", lr.before, lr.after, lr.peakDb, lr.limitDb,
                          lr.shortOfTarget ? "\t(peak-bound, below target)" : "");
            report += line;
        }
        // Sounds whose recipe is gone are removed, so the folder is exactly the recipes.
        for (const auto& f : listFiles(out, ".wav")) {
            // This runs after the rendering loop, so a recipe that fails ends the run before any
            // old sound is deleted.
            const std::string n = u8(f.filename());
            if (!byName.count(n.substr(0, n.size() - 4))) fs::remove(f);
        }
        // Written last, so a report always covers a complete run.
        if (args.count("--report")) writeIfChanged(fs::u8path(args["--report"]), report);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sg_sound: %s\n", e.what());
        return 1;
    }
}
