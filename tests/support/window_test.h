#pragma once
// A game fixture in a real window on a private Xvfb (Mesa's software GL), shared
// by the render tests: the display lives for the test program's suite, a test
// without one is skipped with the reason, and a shot draws the current state,
// writes it as a PNG and reads it back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/screen.h"
#include "platform/engine/engine.h"
#include "platform/engine/virtual_display.h"
#include "platform/render/renderer.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "tests/support/window_picture.h"

namespace test_support {

template <class Fixture>
struct InWindow : Fixture {
    static void SetUpTestSuite() {
        display_ = new platform::VirtualDisplay;
        if (!display_->start(why_, 1280, 1400)) why_ = "no virtual display: " + why_;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        if (!display_->running()) GTEST_SKIP() << why_;
        Fixture::SetUp();
    }

    // The options `o` with a window, undelayed by vsync.
    static platform::EngineOptions windowed(platform::EngineOptions o) {
        o.headless = false;
        o.vsync = false;
        return o;
    }
    // Draws the current state, writes it to `path` (its folder made if need be)
    // and reads it back.
    WindowPicture shotAt(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        this->engine->draw();
        std::string err;
        EXPECT_TRUE(this->engine->renderer()->screenshot(path.string(), &err)) << err;
        WindowPicture p = WindowPicture::load(path.string());
        EXPECT_TRUE(p.px) << path;
        return p;
    }
    // Where a point of a UI node's rectangle is on the screen (fx, fy from 0 to 1).
    static platform::Vec2 point(const platform::NodePtr& n, float fx, float fy) {
        const platform::Rect r = n->rect();
        const platform::Vec3 p = n->transformPoint({r.x + r.w * fx, r.y + r.h * fy, 0});
        return {p.x, p.y};
    }

    static inline platform::VirtualDisplay* display_ = nullptr;
    static inline std::string why_;
};

}  // namespace test_support
