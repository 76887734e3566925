// sanguo-dozer in the browser. The page (web/index.html) passes the command
// line as the address's parameters (?arg=--seed&arg=7) and shows the game's
// canvas; the game runs on the page's animation frames until it quits, and
// lives as long as the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <exception>
#include <string>

#include "app/command_line.h"
#include "app/game_session.h"
#include "board/d3.h"
#include "context/const.h"
#include "framework/run_stats.h"
#include "platform/core/screen.h"
#include "platform/engine/web/browser_loop.h"
#include "platform/input/scripted_input.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/node.h"

namespace {

GameSession* gSession = nullptr;
int64_t gFrameLimit = -1;
bool gFirstFrameTold = false;
bool gHeld = false;  // sg_hold: the page's frames wait

// clang-format off
// The page's hooks: its loading state ends with the first frame; a failure
// replaces the canvas with the message.
EM_JS(void, sg_page_first_frame, (), {
    if (Module["sgFirstFrame"]) Module["sgFirstFrame"]();
});
EM_JS(void, sg_page_failed, (const char* message), {
    if (Module["sgFailed"]) Module["sgFailed"](UTF8ToString(message));
});
// clang-format on

bool frame() {
    if (gHeld) return true;
    if (gFrameLimit >= 0 && gSession->frames() >= gFrameLimit) return false;
    bool ran = false;
    try {
        ran = gSession->runFrame();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sanguo-dozer: fatal error: %s\n", e.what());
        sg_page_failed(e.what());
        return false;
    }
    if (ran && !gFirstFrameTold) {
        gFirstFrameTold = true;
        sg_page_first_frame();
    }
    return ran;
}

void ended() {
    gSession->stop();
    gSession->finish();
    for (const std::string& e : gSession->scriptErrors())
        std::fprintf(stderr, "sanguo-dozer: --script %s: %s\n", gSession->options().scriptPath.c_str(), e.c_str());
    if (gSession->options().stats) std::printf("%s\n", gSession->statsLine().c_str());
    std::fflush(stdout);
}

}  // namespace

// Runs `count` frames at once, undrawn and unpaced (software GL draws the board
// slowly), then draws again: for tests and tools that fast-forward to a moment
// worth a look. Returns the frames run so far.
extern "C" EMSCRIPTEN_KEEPALIVE double sg_fast_forward(int count) {
    if (!gSession || !platform::BrowserLoop::running()) return -1;
    gSession->engine().setDrawing(false);
    const bool held = gHeld;
    gHeld = false;
    for (int i = 0; i < count && frame(); ++i) {
    }
    gHeld = held;
    gSession->engine().setDrawing(true);
    return static_cast<double>(gSession->frames());
}

// Holds the page's frames (1) or lets them go on (0): with sg_fast_forward and
// sg_draw, a moment of the game can be reached and looked at exactly.
extern "C" EMSCRIPTEN_KEEPALIVE void sg_hold(int on) { gHeld = on != 0; }

// Draws the game as it stands, without running a frame.
extern "C" EMSCRIPTEN_KEEPALIVE void sg_draw() {
    if (gSession && gSession->engine().renderer())
        gSession->engine().renderer()->render(platform::Scene::current(), platform::Screen::width(),
                                              platform::Screen::height());
}

extern "C" EMSCRIPTEN_KEEPALIVE double sg_frames() { return gSession ? static_cast<double>(gSession->frames()) : -1; }

// The --stats line of the run so far.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sg_stats() {
    static std::string line;
    line = gSession ? gSession->statsLine() : "";
    return line.c_str();
}

// The items on the board (coins and prizes), -1 before the board is made.
extern "C" EMSCRIPTEN_KEEPALIVE int sg_board_items() {
    return Const::d3 && Const::d3->items ? static_cast<int>(Const::d3->items->size()) : -1;
}

// Where a live UI node's centre is on the page, "x y" in CSS pixels from the
// canvas's top-left corner (empty when the node is missing or hidden), as the
// --script lines name nodes: for a driver that touches the page like a player.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sg_node_centre(const char* path) {
    static std::string text;
    text.clear();
    const platform::NodePtr node = platform::ScriptedInput::resolve(path ? path : "");
    if (!node || !node->activeInHierarchy()) return text.c_str();
    const platform::Vec2 p = platform::ScriptedInput::centreOf(*node);
    const double ratio = emscripten_get_device_pixel_ratio();
    text = std::to_string(p.x / ratio) + " " + std::to_string((platform::Screen::height() - p.y) / ratio);
    return text.c_str();
}

int main(int argc, char** argv) {
    RunStats::markStart();
    CommandLine options;
    try {
        options = CommandLine::parse(argc, argv);
    } catch (const CommandLine::Error& e) {
        std::fprintf(stderr, "sanguo-dozer: %s\n%s", e.what(), CommandLine::usage().c_str());
        sg_page_failed(e.what());
        return CommandLine::kUsage;
    }
    gFrameLimit = options.engine.frames;
    gSession = new GameSession(options);  // the page's whole life
    try {
        if (!gSession->start()) {
            std::fprintf(stderr, "sanguo-dozer: %s\n", gSession->error().c_str());
            sg_page_failed(gSession->error().c_str());
            return CommandLine::kFatal;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sanguo-dozer: fatal error: %s\n", e.what());
        sg_page_failed(e.what());
        return CommandLine::kFatal;
    }
    platform::BrowserLoop::start({frame, [] { gSession->setShown(false); }, [] { gSession->setShown(true); }, ended});
    return CommandLine::kOk;
}
