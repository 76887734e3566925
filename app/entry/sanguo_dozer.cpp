// sanguo-dozer: the game's executable. See CommandLine::usage() for the flags.
#include <cstdio>
#include <exception>
#include <string>

#include "app/command_line.h"
#include "app/game_session.h"
#include "framework/run_stats.h"
#include "platform/store/prefs.h"

int main(int argc, char** argv) {
    RunStats::markStart();
    CommandLine options;
    try {
        options = CommandLine::parse(argc, argv);
    } catch (const CommandLine::Error& e) {
        std::fprintf(stderr, "sanguo-dozer: %s\n%s", e.what(), CommandLine::usage().c_str());
        return CommandLine::kUsage;
    }
    // Help and version return before a session is built, so they need no resource folder and claim
    // no save. With both flags, help wins.
    if (options.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return CommandLine::kOk;
    }
    if (options.version) {
        std::fputs(CommandLine::versionLine().c_str(), stdout);
        return CommandLine::kOk;
    }
    try {
        // The session lives inside the try block, so an exception from start() or run() destroys
        // it, scene first and then engine, before the handler below prints.
        GameSession session(options);
        if (!session.start()) {
            std::fprintf(stderr, "sanguo-dozer: %s\n", session.error().c_str());
            return CommandLine::kFatal;
        }
        session.run();
        // The game's own start-up happens in the first frame, so its failure shows up here and not
        // in start(). Returning now skips finish(), which would save the game.
        if (const std::string why = session.startError(); !why.empty()) {
            // The save is left exactly as it was found.
            std::fprintf(stderr, "sanguo-dozer: the game cannot start: %s\n", why.c_str());
            return CommandLine::kFatal;
        }
        session.finish();
        // What is pending reaches the disk before the program ends.
        platform::Prefs::close();
        int status = CommandLine::kOk;
        // A missing screenshot or a script error changes the exit status without returning, so the
        // remaining messages and the stats line still come out.
        if (!options.engine.screenshot.empty() && !session.engine().screenshotWritten()) {
            std::fprintf(stderr, "sanguo-dozer: %s\n", session.engine().error().c_str());
            status = CommandLine::kFatal;
        }
        for (const std::string& e : session.scriptErrors()) {
            std::fprintf(stderr, "sanguo-dozer: --script %s: %s\n", options.scriptPath.c_str(), e.c_str());
            status = CommandLine::kFatal;
        }
        if (options.stats) std::printf("%s\n", session.statsLine().c_str());
        std::fflush(stdout);
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sanguo-dozer: fatal error: %s\n", e.what());
        return CommandLine::kFatal;
    }
}
