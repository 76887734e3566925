/*
 * Checks how a pixel size becomes the logical layout held in Const, the container's rotation and
 * the canvas scaler's settings. ScreenSize::start lays out at once; after that a check registered
 * with EnterFrames compares the size on a frame step, lays out again if it changed and runs the
 * callbacks. The tests therefore set the screen first and then step the frames. ScreenSize and
 * Const are static, so the fixture restores both around each test.
 */
#include "runtime/screen_size.h"

#include <gtest/gtest.h>

#include "context/const.h"
#include "platform/core/screen.h"
#include "runtime/enter_frames.h"

using platform::Node;
using platform::NodePtr;

namespace {

// The design and derived sizes of Const as a fresh start has them.
void resetSizes() {
    // Switching orientation swaps these width and height values, so they must be put back or the
    // next test would start with a landscape design.
    Const::wid0 = Const::maxWid = Const::saveWid = 640;
    Const::hei0 = 1136;
    Const::maxHei = 1422;
    Const::saveHei = 1280;
    // Zeroes make sure that a size asserted later was computed by the test itself.
    Const::swid = Const::shei = Const::canvasWid = Const::canvasHei = Const::wid = Const::hei = 0;
}

struct ScreenSizeTest : ::testing::Test {
    EnterFrames frames;
    NodePtr canvas = Node::createUI("Canvas", nullptr);
    NodePtr container = Node::createUI("container", canvas);
    platform::CanvasScaler* scaler = canvas->addComponent<platform::CanvasScaler>();

    void SetUp() override {
        resetSizes();
        Const::enterFrames = &frames;
        ScreenSize::reset();
    }
    void TearDown() override {
        ScreenSize::reset();
        platform::Screen::setSize(540, 960);
        platform::Screen::requestOrientation(platform::Orientation::Any);
        resetSizes();
        // The pointer refers to a member of this fixture and must not outlive it.
        Const::enterFrames = nullptr;
    }
    void startAt(int w, int h) {
        platform::Screen::setSize(w, h);
        ScreenSize::start(canvas, container);
    }
    bool turned() const { return !platform::sameRotation(container->localRotation(), platform::Quat::identity()); }
};

}  // namespace

TEST_F(ScreenSizeTest, LogicalSizesForCommonScreens) {
    // Canvas sizes are rounded up. For 750x1334 the width fits 640, and 1334 * 640 / 750 = 1138.35
    // becomes 1139, where rounding to nearest would give 1138.
    struct Case {
        int w, h;
        bool turned, fat;
        int canvasWid, canvasHei, wid, hei, swid, shei;
        float match;
    };
    // The columns show two separate limits on the height: 1080x2520 gives a canvas of 1494, from
    // which hei stops at maxHei 1422 and shei at saveHei 1280. A screen wider in proportion than
    // 640:1136 is fat and fits the height instead: 1536x2048 gives 1536 * 1136 / 2048 = 852
    // across, while wid stays 640. A square screen counts as landscape and is turned; 640x1136
    // exactly is not fat.
    const Case cases[] = {
        {1080, 1920, false, false, 640, 1138, 640, 1138, 640, 1138, 0},
        {750, 1334, false, false, 640, 1139, 640, 1139, 640, 1139, 0},
        {1080, 2340, false, false, 640, 1387, 640, 1387, 640, 1280, 0},
        {1080, 2520, false, false, 640, 1494, 640, 1422, 640, 1280, 0},
        {1536, 2048, false, true, 852, 1136, 640, 1136, 640, 1136, 1},
        {1920, 1080, true, false, 640, 1138, 640, 1138, 640, 1138, 1},
        {1000, 1000, true, true, 1136, 1136, 640, 1136, 640, 1136, 0},
        {640, 1136, false, false, 640, 1136, 640, 1136, 640, 1136, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The container and scaler are shared by all cases, so a turn made for one screen has to
        // be undone before the next.
        ScreenSize::reset();
        container->setLocalRotation(platform::Quat::identity());
        scaler->referenceResolution = {640, 1136};
        startAt(c.w, c.h);
        EXPECT_EQ(turned(), c.turned);
        EXPECT_EQ(ScreenSize::肥屏, c.fat);
        EXPECT_EQ(Const::canvasWid, c.canvasWid);
        EXPECT_EQ(Const::canvasHei, c.canvasHei);
        EXPECT_EQ(Const::wid, c.wid);
        EXPECT_EQ(Const::hei, c.hei);
        EXPECT_EQ(Const::swid, c.swid);
        EXPECT_EQ(Const::shei, c.shei);
        // The scaler works on the unturned screen, so turning swaps the side to match: 1920x1080
        // matches the height (1), which holds the design's 640 width. Fat screens reverse the
        // choice, hence 1 for 1536x2048 and 0 for 1000x1000.
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
        EXPECT_EQ(scaler->referenceResolution, c.turned ? (platform::Vec2{1136, 640}) : (platform::Vec2{640, 1136}));
    }
}

TEST_F(ScreenSizeTest, CallbacksRunOncePerChangeOfThePixelSize) {
    int calls = 0, other = 0;
    // The action is kept in a variable because on() must recognise it as a duplicate and off()
    // must find it again.
    const platform::Action check([&] { ++calls; });
    ScreenSize::on(check);
    ScreenSize::on(check);  // a second registration is ignored
    ScreenSize::on(platform::Action([&] { ++other; }));
    startAt(1080, 1920);
    // Start itself runs the callbacks, before any frame has stepped.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 1);
    frames.step();
    frames.step();
    EXPECT_EQ(calls, 1);  // the same size again: nothing
    platform::Screen::setSize(1080, 2340);
    frames.step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Const::hei, 1387);
    ScreenSize::off(check);
    platform::Screen::setSize(1920, 1080);
    frames.step();
    EXPECT_EQ(calls, 2);
    // The remaining callback has run for the start, for 1080x2340 and for 1920x1080, three in all;
    // removing the other did not disturb it.
    EXPECT_EQ(other, 3);
    EXPECT_TRUE(turned());
    // Back to portrait turns the container back and restores the reference resolution.
    platform::Screen::setSize(1080, 1920);
    frames.step();
    EXPECT_FALSE(turned());
    EXPECT_EQ(scaler->referenceResolution, (platform::Vec2{640, 1136}));
    // Starting again does not register the check twice.
    const size_t registered = frames.count();
    ScreenSize::start(canvas, container);
    EXPECT_EQ(frames.count(), registered);
}

TEST_F(ScreenSizeTest, SwitchingToLandscapeTurnsTheDesign) {
    startAt(1920, 1080);
    EXPECT_TRUE(turned());
    ScreenSize::切换为横屏();
    EXPECT_EQ(platform::Screen::requestedOrientation(), platform::Orientation::Landscape);
    EXPECT_EQ(Const::wid0, 1136);
    EXPECT_EQ(Const::hei0, 640);
    EXPECT_EQ(Const::maxWid, 1422);
    // The design is now 1136x640 and fits the wide screen as it stands, so the container's turn is
    // undone.
    EXPECT_FALSE(turned());
    // With the height fitted to 640 the scale is 1080 / 640 = 1.6875, and 1920 / 1.6875 = 1137.8
    // rounds up to 1138, within the new maxWid of 1422.
    EXPECT_EQ(Const::canvasWid, 1138);
    EXPECT_EQ(Const::wid, 1138);
    EXPECT_EQ(Const::hei, 640);
    EXPECT_EQ(scaler->matchWidthOrHeight, 1.f);
    ScreenSize::切换为横屏();  // already landscape: only the request
    // A second swap would have brought wid0 back to 640.
    EXPECT_EQ(Const::wid0, 1136);
    ScreenSize::切换为竖屏();
    EXPECT_EQ(Const::wid0, 640);
    EXPECT_EQ(Const::saveHei, 1280);
    // The pixel size is still 1920x1080 here, so the portrait design has to be turned again.
    EXPECT_TRUE(turned());
}

TEST_F(ScreenSizeTest, AScreenWithoutAreaKeepsTheLastLayoutAndEverySizeIsReported) {
    startAt(1080, 1920);
    platform::Screen::setSize(0, 0);
    frames.step();
    // The second step must add nothing: the empty size is remembered as seen although no layout
    // was made for it, so "0x0" is reported once.
    frames.step();
    EXPECT_EQ(Const::hei, 1138);
    platform::Screen::setSize(1080, 2340);
    frames.step();
    EXPECT_EQ(Const::hei, 1387);
    // The debug overlay's reports: each new pixel size once, with the layout
    // worked out for it (none for a screen without area).
    EXPECT_EQ(ScreenSize::debugMsg, "1080x1920\nresize: 640x1138\n0x0\n1080x2340\nresize: 640x1387\n");
    ScreenSize::reset();
    EXPECT_EQ(ScreenSize::debugMsg, "");
}
