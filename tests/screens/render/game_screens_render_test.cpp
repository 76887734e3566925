// The screens around play in the running game, in a real window: each test
// brings the game to a moment, draws it, checks the picture where it matters
// and leaves it as <build>/screens/<name>.png.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "board/game.h"
#include "board/moneys.h"
#include "platform/core/screen.h"
#include "screens/menu.h"
#include "screens/start_.h"
#include "ui/alert.h"
#include "ui/confirm.h"
#include "tests/game/game_fixture.h"
#include "ui/pages.h"
#include "ui/popups.h"
#include "runtime/screen_size.h"
#include "tests/support/window_test.h"

using platform::Color;
using platform::NodePtr;
using platform::Vec2;

namespace {

constexpr int kW = 540, kH = 960;  // the game's default window

using Picture = test_support::WindowPicture;

struct GameScreens : test_support::InWindow<game_test::GameTest> {
    platform::EngineOptions options() override {
        platform::EngineOptions o = windowed({});
        o.width = kW;
        o.height = kH;
        o.seed = 1;
        return o;
    }
    Picture shot(const std::string& name) { return shotAt(std::string(SG_SCREENS_DIR) + "/" + name + ".png"); }
};

TEST_F(GameScreens, LoadingMenuAndStart) {
    frames(12);
    Picture p = shot("loading");
    const NodePtr loading = main->pages->currPage->container;
    // The gold of the title over the dusk sky.
    const Color title = p.at(point(loading->find("logo"), 0.5f, 0.62f));
    EXPECT_GT(title.r, 0.7f);
    frames(60);
    Menu* menu = main->pages->getPage<Menu>();
    ASSERT_EQ(main->pages->currPage, menu);
    p = shot("menu");
    // The red lacquer of the start button, the gold of the currency bar's coin.
    const Color start = p.at(point(menu->container->find("inner/开始游戏/plaque"), 0.16f, 0.5f));
    EXPECT_GT(start.r, start.g + 0.3f);
    const Color coin = p.at(point(main->moneys->s.at("金币")->icon, 0.3f, 0.62f));
    EXPECT_GT(coin.r, 0.6f);
    EXPECT_GT(coin.g, 0.4f);
    main->moneys->hide();
    main->pages->show<Start_>(Dir::Left);
    frames(30);
    p = shot("start");
    const Color go = p.at(point(main->pages->currPage->container->find("bottom/go"), 0.16f, 0.5f));
    EXPECT_GT(go.r, go.g + 0.3f);
}

// The two generic dialogs over the menu: the parchment of the panel, the red of
// the confirming button and the gold of the cancelling one.
TEST_F(GameScreens, AlertAndConfirmOverTheMenu) {
    frames(72);
    Alert* alert = main->popups->alert("敬请期待！");
    frames(40);
    Picture p = shot("alert");
    EXPECT_GT(p.at(point(alert->container, 0.5f, 0.62f)).r, 0.8f) << "parchment behind the message";
    const Color ok = p.at(point(alert->container->find("ok"), 0.1f, 0.5f));
    EXPECT_GT(ok.r, ok.g + 0.3f);
    main->popups->hide<Alert>();
    frames(25);

    Confirm* confirm = main->popups->confirm("数据将会重置", [](bool) {}, "确定", "取消");
    frames(40);
    p = shot("confirm");
    const Color yes = p.at(point(confirm->container->find("ok"), 0.1f, 0.5f));
    EXPECT_GT(yes.r, yes.g + 0.3f);
    const Color no = p.at(point(confirm->container->find("cancel"), 0.1f, 0.5f));
    EXPECT_GT(no.r, 0.8f);
    EXPECT_GT(no.g, 0.5f);
}

// A landscape desktop window: nobody turns it, so the game stays upright, a
// portrait picture between black bars, board and interface alike, and a click
// in the window lands where the picture shows the button.
struct LandscapeWindow : GameScreens {
    platform::EngineOptions options() override {
        platform::EngineOptions o = GameScreens::options();
        o.width = 1280;
        o.height = 720;
        return o;
    }
    // A left click at a window point (top-left origin), as the desktop sends it.
    static void clickWindowAt(int x, int y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
    }
};

TEST_F(LandscapeWindow, ShowsTheGameUprightBetweenBars) {
    frames(72);
    Menu* menu = main->pages->getPage<Menu>();
    ASSERT_EQ(main->pages->currPage, menu);
    const platform::Viewport pic = engine->picture();
    EXPECT_EQ(pic.height, 720);
    EXPECT_EQ(pic.width, 405);
    EXPECT_EQ(pic.x, (1280 - 405) / 2);
    EXPECT_EQ(platform::Screen::width(), pic.width);
    EXPECT_EQ(platform::Screen::height(), pic.height);
    EXPECT_TRUE(platform::sameRotation(ScreenSize::container->localRotation(), platform::Quat::identity()))
        << "the interface is turned";

    Picture p = shot("landscape_menu");
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    for (int x : {5, pic.x - 3, pic.x + pic.width + 2, 1274})
        for (int y : {10, 360, 710}) {
            const Color c = p.at(x, y);
            EXPECT_LT(c.r + c.g + c.b, 0.05f) << "bar at " << x << ", " << y;
        }
    // The start button's red lacquer where the picture puts it.
    const NodePtr plaque = menu->container->find("inner/开始游戏/plaque");
    const Vec2 at = point(plaque, 0.16f, 0.5f) + Vec2{static_cast<float>(pic.x), static_cast<float>(pic.y)};
    const Color start = p.at(at);
    EXPECT_GT(start.r, start.g + 0.3f);

    // A click on it in the window starts the game.
    const Vec2 button = point(menu->container->find("inner/开始游戏"), 0.5f, 0.5f);
    clickWindowAt(pic.x + static_cast<int>(button.x), 720 - 1 - pic.y - static_cast<int>(button.y));
    frames(40);
    ASSERT_EQ(main->pages->currPage, main->pages->getPage<Game>());
    p = shot("landscape_game");
    // The board lies in the picture, the heap of coins across its lower half,
    // and nothing of it on the bars.
    auto brightness = [&](int x0, int x1, int y0, int y1) {
        float sum = 0;
        int n = 0;
        for (int y = y0; y < y1; y += 4)
            for (int x = x0; x < x1; x += 4, ++n) sum += p.at(x, y).r + p.at(x, y).g;
        return sum / static_cast<float>(n);
    };
    EXPECT_GT(brightness(pic.x + 20, pic.x + pic.width - 20, 400, 650), 0.6f);
    EXPECT_LT(brightness(0, pic.x - 1, 0, 720), 0.01f);
    EXPECT_LT(brightness(pic.x + pic.width + 1, 1280, 0, 720), 0.01f);
}

}  // namespace
