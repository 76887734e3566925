#pragma once
// What the game may ask of the application around it: a frame rate to aim for
// and to quit. The engine's run loop reads both.
namespace platform {

class Application {
public:
    static int targetFrameRate() { return targetFrameRate_; }
    // Frames per second the windowed run loop paces itself to; 0 or less means
    // the default of 60.
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }
    // Asks the run loop to stop after the current frame, as a closed window does.
    static void quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void clearQuit() { quitRequested_ = false; }

private:
    static inline int targetFrameRate_ = 60;
    static inline bool quitRequested_ = false;
};

}  // namespace platform
