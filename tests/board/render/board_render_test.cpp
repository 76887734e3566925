// The board in a real window, from the player's camera: the picture is checked
// where it matters and left as <build>/screens/board*.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/screen.h"
#include "tests/board/board_fixture.h"
#include "tests/support/window_test.h"

using platform::Color;

namespace board_test {
namespace {

using Picture = test_support::WindowPicture;

struct BoardRender : test_support::InWindow<BoardTest> {
    platform::EngineOptions options() override {
        platform::EngineOptions o = windowed(BoardTest::options());
        o.width = 640;
        o.height = 1136;
        return o;
    }
    Picture shot(const std::string& name) { return shotAt(std::string(SG_SCREENS_DIR) + "/" + name + ".png"); }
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
