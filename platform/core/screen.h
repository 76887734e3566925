#pragma once
// The screen as the game sees it: its size in pixels and the orientation the game
// asks for. The window backend (or the headless run's options) writes the size;
// screen adaptation reads it every frame. An orientation request is passed to a
// handler the window backend installs; without one it is only remembered.
#include <functional>

namespace platform {

enum class ScreenOrientation { Any, Portrait, Landscape };

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Called by the window backend whenever the drawable size changes, and by
    // headless runs and tests to simulate a screen.
    static void setSize(int width, int height);

    // Asks for a fixed orientation (a phone turns its display; a desktop window
    // may swap its width and height).
    static void requestOrientation(ScreenOrientation orientation);
    static ScreenOrientation requestedOrientation() { return requested_; }
    static void setOrientationHandler(std::function<void(ScreenOrientation)> handler);

    // Back to the default size, no request and no handler (tests start clean).
    static void reset();

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline ScreenOrientation requested_ = ScreenOrientation::Any;
};

}  // namespace platform
