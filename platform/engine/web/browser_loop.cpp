#include "platform/engine/web/browser_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/core/application.h"
#include "platform/core/frame_pacer.h"

namespace platform {
namespace {

struct Loop {
    BrowserLoopHooks hooks;
    bool started = false;
    bool ended = false;
    bool hidden = false;
    bool scheduled = false;  // an animation frame loop is registered
    FramePacer pacer;
};
Loop gLoop;

// clang-format off
// The page's lifecycle: visibilitychange covers a locked phone, another tab
// and a minimised browser; pagehide a closed or navigated tab.
EM_JS(void, sg_loop_listen, (), {
    function changed() { Module["_sg_loop_visibility"](document.visibilityState === "hidden" ? 1 : 0); }
    document.addEventListener("visibilitychange", changed);
    window.addEventListener("pagehide", function () { Module["_sg_loop_visibility"](1); });
    window.addEventListener("pageshow", changed);
});
// clang-format on

EM_BOOL onAnimationFrame(double now, void*) {
    Loop& l = gLoop;
    if (l.ended || l.hidden) {
        l.scheduled = false;
        return EM_FALSE;
    }
    l.pacer.setTarget(Application::targetFrameRate());
    if (!l.pacer.due(now)) return EM_TRUE;
    if (!l.hooks.frame()) {
        l.ended = true;
        l.scheduled = false;
        if (l.hooks.ended) l.hooks.ended();
        return EM_FALSE;
    }
    return EM_TRUE;
}

// Frames (re)start at once: no time passed while hidden is owed.
void schedule() {
    Loop& l = gLoop;
    l.pacer.restart();
    if (l.scheduled || l.ended || l.hidden) return;
    l.scheduled = true;
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void sg_loop_visibility(int hidden) {
    Loop& l = gLoop;
    if (!l.started || l.ended || (hidden != 0) == l.hidden) return;
    if (hidden) {
        if (l.hooks.hidden) l.hooks.hidden();
        l.hidden = true;  // the registered loop ends at its next callback
    } else {
        l.hidden = false;
        if (l.hooks.shown) l.hooks.shown();
        schedule();
    }
}

void BrowserLoop::start(BrowserLoopHooks hooks) {
    Loop& l = gLoop;
    l = Loop{};
    l.hooks = std::move(hooks);
    l.started = true;
    sg_loop_listen();
    schedule();
}

bool BrowserLoop::running() { return gLoop.started && !gLoop.ended && !gLoop.hidden; }

}  // namespace platform
