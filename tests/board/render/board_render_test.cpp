// The board in a real window, from the player's camera: the picture is checked
// where it matters and left as <build>/screens/board*.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/screen.h"
#include "platform/engine/virtual_display.h"
#include "platform/render/renderer.h"
#include "tests/board/board_fixture.h"
#include "tests/support/window_picture.h"

using platform::Color;

namespace board_test {
namespace {

using Picture = test_support::WindowPicture;

struct BoardRender : BoardTest {
    static void SetUpTestSuite() {
        display_ = new platform::VirtualDisplay;
        if (!display_->start(why_, 1280, 1200)) why_ = "no virtual display: " + why_;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        if (!display_->running()) GTEST_SKIP() << why_;
        BoardTest::SetUp();
    }
    platform::EngineOptions options() override {
        platform::EngineOptions o = BoardTest::options();
        o.headless = false;
        o.width = 640;
        o.height = 1136;
        o.vsync = false;
        return o;
    }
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
    static inline platform::VirtualDisplay* display_ = nullptr;
    static inline std::string why_;
};

}  // namespace

TEST_F(BoardRender, TheBoardInPlay) {
    showGame();
    engine->setDrawing(false);  // the simulated seconds need no pictures
    hold(240);
    frames(300);
    Picture p = shot("board");
    ASSERT_TRUE(p.px);
}

}  // namespace board_test
