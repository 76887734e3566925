#pragma once
// The screen: its size in pixels and the orientation the game asked for. The
// engine writes the size every frame (the window's drawable size, or the
// simulated size of a headless run); screen adaptation reads it.
namespace platform {

enum class Orientation { Any, Portrait, Landscape };

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void setSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // The orientation last requested by the game; a windowed engine turns its
    // window to match (a phone would lock its rotation).
    static Orientation requestedOrientation() { return orientation_; }
    static void requestOrientation(Orientation o) { orientation_ = o; }

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline Orientation orientation_ = Orientation::Any;
};

}  // namespace platform
