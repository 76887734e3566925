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
    const std::vector<float>& frameTimesMs() const { return frameTimes_; }
    // False when the screenshot asked for could not be written (see error()).
    bool screenshotWritten() const { return screenshotWritten_; }

private:
    void pollWindow();
    void placePicture();
    bool pending(QuitReason& why) const;

    EngineOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::function<void(QuitReason)> onQuit_;
    std::vector<float> frameTimes_;
    Viewport picture_;
    std::string error_;
    bool started_ = false;
    bool windowClosed_ = false;
    bool screenshotWritten_ = false;
    bool drawing_ = true;
};

}  // namespace platform
