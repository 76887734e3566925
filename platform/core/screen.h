#pragma once
// The screen: its size in pixels and the orientation the game asked for. The
// engine writes the size every frame (the size of the picture in the window, or
// the simulated size of a headless run); screen adaptation reads it.
#include <algorithm>

namespace platform {

enum class Orientation { Any, Portrait, Landscape };

// A rectangle of a window's drawable area in pixels, origin bottom-left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Viewport&) const = default;
};

// Where a window of w x h pixels shows the picture of a game that holds the screen
// in orientation `o`. A phone turns to the game; nobody turns a desktop window (or
// a browser's page), so a window of the other shape keeps the game upright: a
// picture of a phone's proportions (9:16, or 16:9 for a landscape game), as
// large as fits, centred between bars. A window of the game's shape, or a game
// that takes any, is the picture whole.
inline Viewport uprightPicture(int w, int h, Orientation o) {
    const bool turned = (o == Orientation::Portrait && w >= h) || (o == Orientation::Landscape && h >= w);
    if (!turned || w <= 0 || h <= 0) return {0, 0, w, h};
    // The long side of the window is the short side of the picture.
    if (o == Orientation::Portrait) {
        const int pw = std::max(1, std::min(w, (h * 9 + 8) / 16));
        return {(w - pw) / 2, 0, pw, h};
    }
    const int ph = std::max(1, std::min(h, (w * 9 + 8) / 16));
    return {0, (h - ph) / 2, w, ph};
}

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void setSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // The orientation last requested by the game: a phone locks its rotation to
    // it; a windowed engine shows the game upright in a window of the other
    // shape (uprightPicture) and reports the picture's size as the screen.
    static Orientation requestedOrientation() { return orientation_; }
    static void requestOrientation(Orientation o) { orientation_ = o; }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline Orientation orientation_ = Orientation::Any;
};

}  // namespace platform
