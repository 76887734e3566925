// The game's screens in a real window: each test builds a moment of play,
// draws it, checks the picture where it matters and leaves it as
// <build>/screens/<name>.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/moneys.h"
#include "platform/core/screen.h"
#include "tests/game/game_fixture.h"
#include "ui/alert.h"
#include "ui/btn.h"
#include "ui/confirm.h"
#include "ui/popups.h"
#include "tests/support/window_test.h"

using platform::Color;
using platform::NodePtr;
using platform::Vec2;

namespace {

constexpr int kW = 540, kH = 960;  // the game's default window

using Picture = test_support::WindowPicture;

float luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

struct ScreensRender : test_support::InWindow<game_test::GameTest> {
    platform::EngineOptions options() override {
        platform::EngineOptions o = windowed({});
        o.width = kW;
        o.height = kH;
        return o;
    }
    // Draws the current state, writes <build>/screens/<name>.png and reads it back.
    Picture shot(const std::string& name) { return shotAt(std::string(SG_SCREENS_DIR) + "/" + name + ".png"); }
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
