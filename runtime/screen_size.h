#pragma once
// ScreenSize: maps the 640 x 1136 portrait design onto the screen. Every frame it
// compares the screen's pixel size with the last one; on a change it works out
// whether the UI must be turned, how the canvas is scaled, and the logical sizes
// of Const (canvasWid/Hei, wid/hei, swid/shei), turns and scales the UI, and
// calls every registered screen-change callback.
#include <string>
#include <vector>

#include "platform/core/action.h"
#include "platform/math/quat.h"
#include "platform/scene/canvas.h"
#include "platform/scene/node.h"

class ScreenSize {
public:
    static inline platform::NodePtr canvas;
    static inline platform::CanvasScaler* canvasScaler = nullptr;
    static inline platform::NodePtr rtf;  // the canvas's UI node
    static inline platform::NodePtr container;
    static inline int sw = 0, sh = 0;
    static inline const platform::Quat dir0 = platform::Quat::identity();
    static inline const platform::Quat dir90 = platform::Quat::euler(0, 0, -90);
    static inline platform::Quat oldDir = dir0;
    static inline platform::Quat currDir = dir0;
    static inline bool 肥屏 = false;
    static inline std::vector<platform::Action> checks;
    // The size reports, one line each: every new pixel size, and the layout
    // size worked out for it. Main's debug overlay shows them.
    static inline std::string debugMsg;

    // Starts watching: registers the per-frame check on Const::enterFrames and
    // refreshes at once.
    static void start(const platform::NodePtr& _canvas, const platform::NodePtr& _container);
    // Registers a screen-change callback unless it is registered already.
    static void on(const platform::Action& check);
    // Unregisters its first occurrence.
    static void off(const platform::Action& check);
    static void 切换为横屏();
    static void 切换为竖屏();

    // The per-frame check: recomputes only when the pixel size changed.
    static void refresh();
    static void switchWH();

    // Forgets the canvas, the callbacks, the last size and the reports (tests).
    static void reset();
};
