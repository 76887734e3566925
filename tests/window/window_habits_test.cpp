// The game's window behaves as a desktop window: the layout follows any size
// the player gives it, F11 and Alt+Enter toggle fullscreen, a hidden window
// saves the game and holds it (frames and sound) until it is shown again, and
// the window carries the game's title and icon.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/build_info.h"
#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/screen.h"
#include "platform/render/window.h"
#include "platform/scene/camera.h"
#include "tests/board/board_fixture.h"
#include "tests/support/window_test.h"
#include "tests/window/window_icon.h"

namespace {

constexpr int kW = 540, kH = 960;

struct WindowHabits : test_support::InWindow<board_test::BoardTest> {
    platform::EngineOptions options() override {
        platform::EngineOptions o = windowed({});
        o.width = kW;
        o.height = kH;
        return o;
    }
    // Frames run undrawn (software GL is slow); a picture is drawn when taken.
    void SetUp() override {
        InWindow::SetUp();
        if (engine) engine->setDrawing(false);
    }
    platform::Window& window() { return *engine->window(); }
    // A key as the desktop delivers it to the window.
    static void press(SDL_Scancode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = SDL_GetKeyFromScancode(key);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // The layout sizes in use, once the window has had time to take its new shape.
    void settle() {
        for (int i = 0; i < 20; ++i) frames(1);
    }
};

// Screen adaptation's sizes for a portrait design on a screen of w x h.
struct Layout {
    int canvasWid, canvasHei;
};
Layout portraitLayout(int w, int h) {
    const bool fat = 1136LL * w > 640LL * h;
    if (fat) return {static_cast<int>(std::ceil(static_cast<float>(w) / static_cast<float>(h) * 1136.f)), 1136};
    return {640, static_cast<int>(std::ceil(static_cast<float>(h) / static_cast<float>(w) * 640.f))};
}

}  // namespace

TEST_F(WindowHabits, EverySizeThePlayerGivesTheWindowReachesTheLayout) {
    showGame();
    struct Size {
        int w, h;
        const char* what;
    };
    const std::vector<Size> sizes = {
        {720, 1280, "taller and wider, the phone's shape"},
        {800, 900, "nearly square: margins beside the design"},
        {400, 1000, "narrow and tall: the layout grows downwards"},
        {kW, kH, "back to the start"},
    };
    for (const Size& s : sizes) {
        window().setSize(s.w, s.h);
        settle();
        ASSERT_EQ(platform::Screen::width(), s.w) << s.what;
        ASSERT_EQ(platform::Screen::height(), s.h) << s.what;
        const Layout want = portraitLayout(s.w, s.h);
        EXPECT_EQ(Const::canvasWid, want.canvasWid) << s.what;
        EXPECT_EQ(Const::canvasHei, want.canvasHei) << s.what;
        EXPECT_FLOAT_EQ(main->mainCamera->fieldOfView, Main::fieldOfView(Const::wid, Const::hei)) << s.what;
        // The canvas covers the window exactly: its rectangle times its scale.
        const platform::Rect r = canvas->rect();
        EXPECT_NEAR(r.w * canvas->localScale().x, static_cast<float>(s.w), 1.f) << s.what;
        EXPECT_NEAR(r.h * canvas->localScale().y, static_cast<float>(s.h), 1.f) << s.what;
        const test_support::WindowPicture p =
            shotAt(std::string(SG_SCREENS_DIR) + "/window_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png");
        EXPECT_EQ(p.w, s.w);
        EXPECT_EQ(p.h, s.h);
    }
    // A landscape window is not turned back to portrait: the screen it reports
    // is the upright picture between its bars, and that reaches the layout.
    window().setSize(960, 540);
    settle();
    EXPECT_EQ(window().pixelWidth(), 960);
    EXPECT_EQ(platform::Screen::height(), 540);
    EXPECT_LT(platform::Screen::width(), platform::Screen::height());
    EXPECT_EQ(ScreenSize::sw, platform::Screen::width());
    EXPECT_EQ(ScreenSize::sh, 540);
}

TEST_F(WindowHabits, F11AndAltEnterToggleFullscreen) {
    EXPECT_FALSE(window().fullscreen());
    press(SDL_SCANCODE_F11);
    settle();
    EXPECT_TRUE(window().fullscreen());
    // The whole display, and the layout with it.
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(0, &mode);
    EXPECT_EQ(platform::Screen::width(), mode.w);
    EXPECT_EQ(platform::Screen::height(), mode.h);
    EXPECT_EQ(ScreenSize::sw, mode.w);
    press(SDL_SCANCODE_RETURN, KMOD_LALT);
    settle();
    EXPECT_FALSE(window().fullscreen());
    EXPECT_EQ(platform::Screen::width(), kW);
    EXPECT_EQ(platform::Screen::height(), kH);
    press(SDL_SCANCODE_KP_ENTER, KMOD_RALT);
    settle();
    EXPECT_TRUE(window().fullscreen());
    press(SDL_SCANCODE_F11);
    settle();
    EXPECT_FALSE(window().fullscreen());
    // Enter alone is no fullscreen key.
    press(SDL_SCANCODE_RETURN);
    settle();
    EXPECT_FALSE(window().fullscreen());
}

TEST_F(WindowHabits, AHiddenWindowSavesTheGameAndHoldsItUntilShown) {
    showGame();
    hold(90);
    frames(60);  // coins in the air, the heap moving since the last save
    ASSERT_TRUE(game()->running());
    struct Moment {
        int64_t frame = -1, writes = 0;
        bool soundHeld = false, dirty = true;
        size_t savedItems = 0;
    };
    Moment atHide, whileHidden, atShow;
    int hides = 0, shows = 0;
    engine->onShownChanged([&](bool shown) {
        if (!shown) {
            // The game listener registered before this one has flushed the save.
            ++hides;
            atHide.frame = frame();
            atHide.writes = Storage_::writeCount;
            atHide.dirty = userStorage->isDirty();
            size_t saved = 0;
            for (const auto& [kind, list] : *userStorage->_items) saved += list.size() / 6;
            atHide.savedItems = saved;
            // Ends the run while the window is away, to look at it there.
            platform::Application::quit();
        } else {
            ++shows;
            atShow.frame = frame();
        }
    });
    const int64_t writesBefore = Storage_::writeCount;
    window().setShown(false);
    const int64_t ran = session->run(600);
    EXPECT_LT(ran, 10) << "frames ran on while the window was hidden";
    ASSERT_EQ(hides, 1);
    EXPECT_FALSE(engine->shown());
    EXPECT_GT(atHide.writes, writesBefore) << "the save was not flushed";
    EXPECT_FALSE(atHide.dirty);
    EXPECT_EQ(atHide.savedItems, itemCount()) << "the board in the save is not the board on screen";
    whileHidden.frame = frame();
    whileHidden.soundHeld = platform::Audio::paused();
    EXPECT_EQ(whileHidden.frame, atHide.frame);
    EXPECT_TRUE(whileHidden.soundHeld);
    // Away, the game is held as a quit holds it (an application off the screen
    // may be killed without another word): nothing of it moves, nothing is owed.
    EXPECT_FALSE(game()->running());

    // Shown again: the same game goes on from the same frame, sound and all.
    platform::Application::clearQuit();
    window().setShown(true);
    EXPECT_EQ(session->run(30), 30);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(atShow.frame, atHide.frame);
    EXPECT_TRUE(engine->shown());
    EXPECT_FALSE(platform::Audio::paused());
    EXPECT_TRUE(game()->running());
    EXPECT_EQ(platform::Time::timeScale, 1.f);
}

TEST_F(WindowHabits, TheWindowHasTheGamesTitleAndIcon) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(w), "三国推币机");
    // The desktop pairs the window with the desktop entry of that id (its icon, its name).
    EXPECT_EQ(readWindowClass(w), std::string(BuildInfo::kAppId) + " " + BuildInfo::kAppId);
    const WindowIcon icon = readWindowIcon(w);
    ASSERT_FALSE(icon.argb.empty()) << "the window has no icon";
    EXPECT_EQ(icon.width, 256u);
    EXPECT_EQ(icon.height, 256u);
    // The plaque's red in the middle of the left edge, the gold coin above the middle.
    const uint32_t red = icon.at(40, 128), gold = icon.at(128, 50);
    EXPECT_EQ(red >> 24, 0xffu);
    EXPECT_GT((red >> 16) & 0xff, 2 * ((red >> 8) & 0xff));
    EXPECT_GT((gold >> 8) & 0xff, 0x80u);
    EXPECT_GT((gold >> 16) & 0xff, 0xc0u);
}
