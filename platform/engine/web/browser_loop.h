#pragma once
// The browser's run loop: the page's animation frames drive the engine, one
// fixed step of game time per frame at the application's target rate (on a
// 120 Hz screen every other animation frame runs one; on a slow one each runs
// one and the game slows down instead of running frames to catch up). A page
// that is hidden (a locked phone, another tab) has its save flushed, then its
// frames and sound stopped; shown again, it goes on where it was.
#include <functional>

namespace platform {

struct BrowserLoopHooks {
    std::function<bool()> frame;   // runs one frame; false ends the loop
    std::function<void()> hidden;  // the page is leaving the screen (Engine::setShown)
    std::function<void()> shown;   // the page is back
    std::function<void()> ended;   // the loop has run its last frame
};

class BrowserLoop {
public:
    // Starts the loop and returns at once; the page's events drive it from then on.
    static void start(BrowserLoopHooks hooks);
    // Whether frames are running (false while the page is hidden or after the end).
    static bool running();
};

}  // namespace platform
