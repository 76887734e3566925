#pragma once
// The engine's start-up options and the command-line flags that set them. The
// game's own command line hands the engine's flags to parse().
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct EngineOptions {
    bool headless = false;          // no window, GL or audio device
    int width = 540, height = 960;  // window size, or the simulated screen when headless
    int64_t frames = -1;            // stop after this many frames; negative: until quit
    std::string screenshot;         // PNG written after the last frame (needs GL)
    std::optional<uint64_t> seed;   // seeds the one random generator
    bool vsync = true;
    int msaa = 4;
    std::string title = "三国推币机";
    std::string icon;               // PNG of the window's icon (none when empty)
    std::string appId;              // the desktop's id of the application (Window)

    // Reads the engine flag at args[i] ("--headless", "--size WxH", "--frames N",
    // "--seed N", "--screenshot FILE.png"), advancing i past its value. Returns
    // false when args[i] is not an engine flag; throws std::invalid_argument with
    // a usage message when it is one with a bad or missing value.
    bool parse(int argc, const char* const* argv, int& i);
};

}  // namespace platform
