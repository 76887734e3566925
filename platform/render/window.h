#pragma once
// The game's window: an SDL2 window with a GL 3.3 core context, and the
// translation of its events (mouse, touch, keys, close, hiding and showing)
// into plain window events that the engine feeds to input. The window keeps
// its desktop habits itself: it can be resized (not below a small minimum)
// and F11 or Alt+Enter toggles fullscreen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace platform {

struct WindowOptions {
    std::string title = "三国推币机";
    // The application's id (that of its desktop entry), given to the desktop as
    // the window's class so that it pairs the window with the entry and icon;
    // SDL_VIDEO_X11_WMCLASS and SDL_VIDEO_WAYLAND_WMCLASS in the environment win.
    std::string appId;
    int width = 540, height = 960;  // logical window size
    bool resizable = true;
    bool vsync = true;
    int msaa = 4;  // samples; 0 for none (falls back to none when unsupported)
    bool visible = true;
    int minWidth = 180, minHeight = 180;  // the smallest size a player can drag it to
};

struct WindowEvent {
    // Hidden: minimised or unmapped, nothing of it on the screen; Shown: back.
    enum class Kind { Quit, PointerDown, PointerMove, PointerUp, PointerCancel, Scroll, Back, Menu, Home, Hidden, Shown };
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
    // Fullscreen on the window's display at the desktop's resolution, or back
    // to the window it was; false with SDL's reason logged when refused.
    bool setFullscreen(bool on);
    bool fullscreen() const;
    // Hides or shows the window (as a minimise or a restore does).
    void setShown(bool shown);
    // The picture of the window in the desktop's task bar and title:
    // RGBA8 pixels, rows from the top.
    void setIcon(int width, int height, const uint8_t* rgba);
    // Waits at most `ms` for an event to arrive (for a loop with no frames to run).
    void waitForEvents(int ms);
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
