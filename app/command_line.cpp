/*
 * Turns argv into one CommandLine in a single pass from left to right, offering each argument to
 * the engine's options first and then matching it against the game's own flags. Problems leave
 * parse() as CommandLine::Error, and main() prints that message above usage(). A repeated flag
 * that takes a value keeps the last one.
 */
#include "app/command_line.h"

#include <string_view>

#include "app/build_info.h"

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        try {
            if (c.engine.parse(argc, argv, i)) continue;
        } catch (const std::invalid_argument& e) {
            // main() catches CommandLine::Error around parse(), and that catch would not match its
            // base class, so the engine's exception is rethrown as the derived type.
            throw Error(e.what());
        }
        // A folder argument: present, and not the next flag.
        auto folder = [&]() -> std::string {
            // rfind with position 0 can match just at the start, so this is a prefix test:
            // "--data-dir --stats" is refused instead of naming a folder "--stats".
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::string_view(argv[i + 1]).rfind("--", 0) == 0)
                throw Error(std::string(a) + " needs a folder");
            // Stepping i past the value keeps the loop from reading it as a flag: with
            // "--data-dir" at 1 this returns argv[2], and the loop goes on at 3.
            return argv[++i];
        };
        if (a == "--autoplay") {
            c.autoplay = true;
        } else if (a == "--stats") {
            c.stats = true;
        } else if (a == "--data-dir") {
            c.dataDir = folder();
        } else if (a == "--assets") {
            c.assetsDir = folder();
        } else if (a == "--host-classpath") {
            // Unlike folder(), this accepts a value that begins with "--"; just a missing or empty
            // one is refused.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') throw Error("--host-classpath needs a class path");
            c.hostClassPath = argv[++i];
        } else if (a == "--script") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') throw Error("--script needs a file");
            c.scriptPath = argv[++i];
            try {
                // The script is loaded during parsing, so a file that fails to load ends the
                // program with the bad-argument status before a session exists.
                c.script = ScriptFile::load(c.scriptPath);
            } catch (const ScriptFile::Error& e) {
                throw Error(e.what());
            }
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else {
            throw Error("unknown argument: " + std::string(a));
        }
    }
    // Tested after the loop because the two flags may come in either order.
    if (c.engine.headless && !c.engine.screenshot.empty())
        throw Error("--screenshot needs a window (run it under a display, or Xvfb), not --headless");
    return c;
}

std::string CommandLine::usage() {
    // The exit statuses in the last line are typed out by hand and have to stay in step with kOk,
    // kFatal and kUsage.
    return "usage: sanguo-dozer [--headless] [--frames N] [--seed N] [--data-dir DIR] [--assets DIR]\n"
           "                    [--size WxH] [--autoplay] [--screenshot FILE.png] [--stats]\n"
           "                    [--script FILE] [--host-classpath DIR] [--version] [--help]\n"
           "  --headless            no window, GL or sound: the same game, simulated\n"
           "  --frames N            stop after N frames (the save is flushed as on quit)\n"
           "  --seed N              seed the random draws (a seeded run repeats itself)\n"
           "  --data-dir DIR        keep the save in DIR (default $XDG_DATA_HOME/sanguo-dozer)\n"
           "  --assets DIR          the game's resource folders (default: those installed with it)\n"
           "  --size WxH            window or simulated screen size in pixels (default 540x960)\n"
           "  --autoplay            a built-in player plays the game, as an arcade attract mode\n"
           "  --screenshot FILE.png after the last frame, write what is on screen\n"
           "  --stats               at exit, print one JSON line of run figures\n"
           "  --script FILE         play the timed inputs of FILE, one a line (below)\n"
           "  --host-classpath DIR  talk to the host plug-in on a JVM with this class path\n"
           "  --version             print the version and stop\n"
           "  --help                print this help and stop\n"
           "script lines: FRAME click|down|up NODE/PATH, FRAME press|move|release X Y (a point of\n"
           "  the 640x1136 design canvas from its top left), FRAME key back|menu|home; # comments\n"
           "in the window: F11 or Alt+Enter toggles fullscreen; Escape is the back key\n"
           "exit status: 0 done, 1 fatal error, 2 bad arguments\n";
}

std::string CommandLine::versionLine() { return std::string("sanguo-dozer ") + BuildInfo::kVersion + "\n"; }
