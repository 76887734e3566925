#pragma once
// The game's window: an SDL2 window with a GL 3.3 core context, and the
// translation of its events (mouse, touch, keys, close, resize) into plain
// window events that the engine feeds to input.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace platform {

struct WindowOptions {
    std::string title = "三国推币机";
    int width = 540, height = 960;  // logical window size
    bool resizable = true;
    bool vsync = true;
    int msaa = 4;  // samples; 0 for none (falls back to none when unsupported)
    bool visible = true;
};

struct WindowEvent {
    enum class Kind { Quit, PointerDown, PointerMove, PointerUp, PointerCancel, Scroll, Back, Menu, Home };
    Kind kind = Kind::Quit;
    int pointerId = 0;  // 0 mouse; touch fingers from 1
    Vec2 position;      // drawable pixels, origin bottom-left
    Vec2 delta;         // Scroll: pixels, y positive when the wheel turns away
};

class Window {
public:
    // Opens the window and makes its GL context current. Returns null with a
    // message in `error` when there is no display or no GL 3.3 core context.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends the events that arrived since the last call.
    void pollEvents(std::vector<WindowEvent>& out);
    // The drawable size in pixels (larger than the window size on high-density screens).
    int pixelWidth() const;
    int pixelHeight() const;
    void setSize(int width, int height);
    void swap();
    // Whether buffer swaps wait for the display's refresh.
    bool vsync() const { return vsync_; }

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    bool vsync_ = false;
};

// Why no window can be opened here, or empty when a display seems available:
// no DISPLAY or WAYLAND_DISPLAY in the environment.
std::string missingDisplayReason();

}  // namespace platform
