// The screens around play in the running game, in a real window: each test
// brings the game to a moment, draws it, checks the picture where it matters
// and leaves it as <build>/screens/<name>.png.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/moneys.h"
#include "platform/core/screen.h"
#include "screens/menu.h"
#include "screens/start_.h"
#include "ui/alert.h"
#include "ui/confirm.h"
#include "tests/game/game_fixture.h"
#include "ui/pages.h"
#include "ui/popups.h"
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

}  // namespace
