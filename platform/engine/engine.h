#pragma once
// The engine's start-up and run loop, for the game's executable and for
// headless tests. start() opens the window and the renderer (or, headless,
// neither) and registers the frame steps: window input (Input phase), UI events
// and key delivery (UiEvents), drawing (Render). run() runs frames, paced to the
// target frame rate when windowed, until the frame limit or a quit request
// (window close, SIGINT, SIGTERM, Application::quit), then tells the quit
// callback why it stopped, so that the game can save before the process exits.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/screen.h"
#include "platform/engine/engine_options.h"
#include "platform/engine/frame_times.h"

namespace platform {

class Window;
class Renderer;

enum class QuitReason { FrameLimit, WindowClosed, Signal, Requested };

const char* quitReasonName(QuitReason r);

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Opens the window and renderer (not when headless), seeds the random
    // generator, registers the component loaders and frame steps. Returns false
    // with a message in error() when the engine cannot run as asked: no display
    // (the message tells the player to use --headless or Xvfb), no GL 3.3 core,
    // or a screenshot asked of a headless run.
    bool start();
    const std::string& error() const { return error_; }

    // Runs frames until `frameLimit` frames have run (negative: the options'
    // frame limit, or none) or a quit request; writes the screenshot if asked;
    // calls the quit callback once. Returns the number of frames run.
    int64_t run(int64_t frameLimit = -1);
    // Called once at the end of run() with the reason it stopped.
    void onQuit(std::function<void(QuitReason)> callback) { onQuit_ = std::move(callback); }

    // The application leaves the screen (a minimised or hidden window, a page
    // the browser hides) or comes back to it, as a phone's app does. Leaving,
    // the listeners hear of it first (the game flushes its save), then the
    // sound is held and no frame runs until it is shown again; coming back,
    // the sound goes on and the next frame follows the last as if no time had
    // passed, then the listeners hear of it. The same state again is ignored.
    // The window's events lead here; another backend calls it from its own.
    void setShown(bool shown);
    bool shown() const { return shown_; }
    void onShownChanged(std::function<void(bool shown)> listener) { shownListeners_.push_back(std::move(listener)); }
    // The same run driven one frame at a time by a host that owns the loop (the
    // browser's animation frames): runFrame() runs one frame and returns true, or
    // runs none and returns false with the reason once a quit is pending; end()
    // then does what the end of run() does (the screenshot, the quit callback).
    bool runFrame(QuitReason& why);
    void end(QuitReason why);

    // While off, a windowed engine runs its frames without drawing or pacing them:
    // for fast-forwarding to a moment worth a picture (draw() draws it).
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }
    // Draws the current state into the window's back buffer, the picture where
    // picture() says (nothing when headless).
    void draw();
    // Where the window shows the game (uprightPicture); its size is the Screen's.
    Viewport picture() const { return picture_; }

    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    Window* window() const { return window_.get(); }
    Renderer* renderer() const { return renderer_.get(); }
    // Milliseconds of work (not waiting) of every frame run so far.
    const FrameTimes& frameTimes() const { return frameTimes_; }
    // Counts from now on only (a benchmark leaves its warm-up out).
    void clearFrameTimes() { frameTimes_.clear(); }
    // False when the screenshot asked for could not be written (see error()).
    bool screenshotWritten() const { return screenshotWritten_; }

private:
    void pollWindow();
    void setWindowIcon();
    void placePicture();
    bool pending(QuitReason& why) const;
    void timedFrame();

    EngineOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::function<void(QuitReason)> onQuit_;
    FrameTimes frameTimes_;
    Viewport picture_;
    std::string error_;
    bool started_ = false;
    bool windowClosed_ = false;
    bool screenshotWritten_ = false;
    bool drawing_ = true;
    bool shown_ = true;
    bool windowShown_ = true;   // as the window's events last said
    bool paceFromNow_ = false;  // shown again: the pacing starts over
    std::vector<std::function<void(bool)>> shownListeners_;
};

}  // namespace platform
