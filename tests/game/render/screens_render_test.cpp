// The game's screens in a real window: each test builds a moment of play,
// draws it, checks the picture where it matters and leaves it as
// <build>/screens/<name>.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/moneys.h"
#include "platform/core/screen.h"
#include "platform/engine/virtual_display.h"
#include "platform/render/renderer.h"
#include "tests/game/game_fixture.h"
#include "ui/alert.h"
#include "ui/btn.h"
#include "ui/confirm.h"
#include "ui/popups.h"
#include "tests/support/window_picture.h"

using platform::Color;
using platform::NodePtr;
using platform::Vec2;

namespace {

constexpr int kW = 540, kH = 960;  // the game's default window

using Picture = test_support::WindowPicture;

float luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

struct ScreensRender : game_test::GameTest {
    static void SetUpTestSuite() {
        display_ = new platform::VirtualDisplay;
        if (!display_->start(why_, 1280, 1024)) why_ = "no virtual display: " + why_;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        if (!display_->running()) GTEST_SKIP() << why_;
        GameTest::SetUp();
    }
    platform::EngineOptions options() override {
        platform::EngineOptions o;
        o.headless = false;
        o.width = kW;
        o.height = kH;
        o.vsync = false;
        return o;
    }
    // Draws the current state, writes <build>/screens/<name>.png and reads it back.
    Picture shot(const std::string& name) {
        std::filesystem::create_directories(SG_SCREENS_DIR);
        const std::string path = std::string(SG_SCREENS_DIR) + "/" + name + ".png";
        engine->renderer()->render(platform::Scene::current(), platform::Screen::width(), platform::Screen::height());
        std::string err;
        EXPECT_TRUE(engine->renderer()->screenshot(path, &err)) << err;
        Picture p;
        int n = 0;
        p.px.reset(stbi_load(path.c_str(), &p.w, &p.h, &n, 4));
        return p;
    }
    // Where a point of a UI node's rectangle is on the screen (fx, fy from 0 to 1).
    static Vec2 point(const NodePtr& n, float fx, float fy) {
        const platform::Rect r = n->rect();
        const platform::Vec3 p = n->transformPoint({r.x + r.w * fx, r.y + r.h * fy, 0});
        return {p.x, p.y};
    }

    static inline platform::VirtualDisplay* display_ = nullptr;
    static inline std::string why_;
};

}  // namespace

TEST_F(ScreensRender, AlertAndConfirmOverTheDimmedScreen) {
    main->moneys->show();
    Alert* a = main->popups->alert("积分不足！");
    frames(40);
    Picture p = shot("popup_alert");
    // The parchment of the panel is light, the dimmed screen around it dark.
    EXPECT_GT(luminance(p.at(point(a->container, 0.5f, 0.62f))), 0.75f);
    EXPECT_LT(luminance(p.at(point(a->container, 0.5f, -0.3f))), 0.2f);
    // The red button with its light label.
    const Color button = p.at(point(a->ok->container, 0.12f, 0.5f));
    EXPECT_GT(button.r, button.g + 0.3f);
    a->ok->click();
    frames(30);

    Confirm* c = main->popups->confirm("确定？");
    frames(40);
    p = shot("popup_confirm");
    const Color ok = p.at(point(c->ok->container, 0.12f, 0.5f));
    const Color cancel = p.at(point(c->cancel->container, 0.12f, 0.5f));
    EXPECT_GT(ok.r, ok.g + 0.3f);      // red
    EXPECT_GT(cancel.g, cancel.b + 0.3f);  // gold
}
