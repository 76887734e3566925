#pragma once
// GameSession: one run of the whole game, as the executable plays it and as the
// end-to-end tests drive it: the resource and save folders, the engine, the
// scene file with the root behaviour Main, the attract-mode player when asked,
// the frames, and the orderly exit (finish).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/engine/engine.h"

class Main;
class Autoplay;
namespace platform {
class ScriptedInput;
}

class GameSession {
public:
    explicit GameSession(CommandLine options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Everything up to the game's first frame; false with a message in error()
    // when the game cannot run as asked (no display, no assets, no host).
    bool start();
    const std::string& error() const { return error_; }

    // Runs frames until `frames` have run (negative: the command line's limit),
    // or until a quit request (window closed, SIGINT, SIGTERM, the game's quit).
    int64_t run(int64_t frames = -1);
    // Why the game's start-up failed (the first frame runs it): a resource or
    // scene part the game cannot run without. Empty when it has not failed; a
    // failed start ends the run after that frame, and nothing is saved.
    std::string startError() const;
    // The same run one frame at a time, for a host that owns the loop (the
    // browser): false, with no frame run, once a quit is pending; stop() then
    // ends the run as the end of run() does.
    bool runFrame();
    void stop();
    // The application leaves the screen or comes back (a hidden page; the
    // desktop's window tells the engine itself): see Engine::setShown.
    void setShown(bool shown);
    // Why the last run stopped.
    platform::QuitReason quitReason() const { return quitReason_; }
    // Before the program exits: the game is saved as it stands (Main::prepareExit).
    void finish();
    // Frames run so far.
    int64_t frames() const { return frames_; }

    // After a session has ended, for programs that run several in one process
    // (benchmarks, tools): puts the process-wide engine state back, so that the
    // next session starts as a new process would, with no frame steps, input
    // listeners, physics bodies or open store left over.
    static void resetProcessState();

    // The figures of the run as one JSON line.
    std::string statsLine() const;

    platform::Engine& engine() { return *engine_; }
    Main* main() const { return main_; }
    Autoplay* autoplay() const { return autoplay_; }
    // The inputs of --script that found no live node to press, as messages.
    std::vector<std::string> scriptErrors() const;
    const CommandLine& options() const { return options_; }

private:
    // The resource folder: --assets, or the installed one, or the build's;
    // false with a message that names where it looked.
    bool findAssets();

    // Off the screen the game is saved as a quit saves it (a running game
    // paused, rewards on their way credited); back on it, a game that was
    // running goes on.
    void suspend();
    void resume();

    CommandLine options_;
    std::unique_ptr<platform::Engine> engine_;
    Main* main_ = nullptr;
    Autoplay* autoplay_ = nullptr;
    std::unique_ptr<platform::ScriptedInput> script_;
    int64_t frames_ = 0;
    platform::QuitReason quitReason_ = platform::QuitReason::FrameLimit;
    platform::QuitReason pendingQuit_ = platform::QuitReason::FrameLimit;
    bool resumeGame_ = false;  // suspend() paused a running game
    std::string error_;
};
