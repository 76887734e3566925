/*
 * Keeps one display, window and renderer for the whole process, built on the first call of
 * BenchGl::get() and used by both the main macro and the benchmarks. Each stage needs the one
 * before it, and the first that fails ends the set-up with its reason in why. The macro checks
 * ready() before it runs anything, so benchmark bodies can use the renderer without a check.
 */
#pragma once
// Shared set-up of the rendering benchmarks: a window with a GL context on a
// private Xvfb with Mesa's software rasteriser, or a clean skip when none can be
// made.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/virtual_display.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

struct BenchGl {
    // Declaration order matters: members are destroyed in reverse, so the renderer goes before its
    // window and the window before its display.
    platform::VirtualDisplay display;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::Renderer> renderer;
    std::string why;

    static BenchGl& get() {
        static BenchGl gl;
        return gl;
    }
    // The renderer is made last, so having one means that the display and window succeeded too.
    bool ready() const { return renderer != nullptr; }

private:
    BenchGl() {
        if (!display.start(why)) return;
        platform::WindowOptions o;
        o.width = 540;
        o.height = 960;
        // With vsync on, frame times would follow the display's refresh instead of the work.
        o.vsync = false;
        if (const char* m = std::getenv("SG_BENCH_MSAA")) o.msaa = std::atoi(m);
        window = platform::Window::open(o, why);
        if (!window) return;
        // Caught here so that the static in get() still counts as built; an escaping exception
        // would make the next call start the set-up again.
        try {
            platform::RenderOptions ro;
            if (const char* s = std::getenv("SG_BENCH_SHADOW")) ro.shadowMapSize = std::atoi(s);
            renderer = std::make_unique<platform::Renderer>(ro);
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
};

// A main that skips every benchmark with a message when there is no GL.
#define SG_RENDER_BENCH_MAIN()                                                                   \
    int main(int argc, char** argv) {                                                            \
        BenchGl& gl = BenchGl::get();                                                            \
        if (!gl.ready()) {                                                                       \
            std::printf("skipped: no GL display for the rendering benchmarks (%s)\n", gl.why.c_str()); \
            return 0;                                                                            \
        }                                                                                        \
        std::printf("GL device: %s, 540x960, 4x MSAA\n", gl.renderer->deviceName().c_str());     \
        ::benchmark::Initialize(&argc, argv);                                                    \
        ::benchmark::RunSpecifiedBenchmarks();                                                   \
        ::benchmark::Shutdown();                                                                 \
        return 0;                                                                                \
    }
