#pragma once
// The game's command line:
//   sanguo-dozer [--headless] [--frames N] [--seed N] [--data-dir DIR] [--assets DIR]
//                [--size WxH] [--autoplay] [--screenshot FILE.png] [--stats]
//                [--script FILE] [--host-classpath DIR] [--version] [--help]
// The engine reads its own flags (EngineOptions::parse); the rest are the game's.
#include <stdexcept>
#include <string>

#include "app/script_file.h"
#include "platform/engine/engine_options.h"

struct CommandLine {
    // Exit statuses of the program.
    static constexpr int kOk = 0;
    static constexpr int kFatal = 1;
    static constexpr int kUsage = 2;

    platform::EngineOptions engine;
    bool autoplay = false;      // the attract-mode player plays the game
    bool stats = false;         // one JSON line of run figures at exit
    std::string dataDir;        // where the save lives (empty: the platform's default)
    std::string assetsDir;      // the resource folders (empty: beside the program)
    std::string hostClassPath;  // a JVM class path with the host plug-in
    std::string scriptPath;     // timed player inputs (--script), read and checked
    ScriptFile script;
    bool help = false;
    bool version = false;       // print the version and stop

    // A bad argument; what() is the message to print above the usage.
    class Error : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };

    // Throws Error for an unknown flag or a bad or missing value.
    static CommandLine parse(int argc, const char* const* argv);
    // The usage text: the synopsis, then every option on a line of its own
    // (ending with a line feed).
    static std::string usage();
    // "sanguo-dozer <version>" and a line feed.
    static std::string versionLine();
};
