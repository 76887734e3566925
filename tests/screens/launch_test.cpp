// The launch: the loading page, the login, the menu and the currency bar; the
// menu's buttons; the start page after a reset.
#include <gtest/gtest.h>

#include "board/moneys.h"
#include "platform/core/screen.h"
#include "runtime/screen_size.h"
#include "runtime/sounds.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "screens/sign_badge.h"
#include "screens/start_.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "tests/game/game_fixture.h"
#include "ui/pages.h"
#include "ui/popups.h"

namespace {

using game_test::GameTest;
using platform::NodePtr;

constexpr int kFill = 30;   // the loading bar: 0.5 s
constexpr int kSlide = 24;  // a page's slide: 0.4 s

struct LaunchTest : GameTest {
    Pages& pages() { return *main->pages; }
    Menu* menu() { return pages().getPage<Menu>(); }
    NodePtr bar() { return pages().getPage<Loading>()->container->find("bottom/bar/bar"); }
    bool moneysShown() { return main->moneys->container->activeSelf(); }
    // From the start to the menu at rest, as a player sees it.
    void launch() { frames(kFill + kSlide + 2); }
};

TEST_F(LaunchTest, TheMenuFollowsTheBarAndTheLoginAndTheBarFollowsTheMenu) {
    // Start-up ran in the first frame: the loading page, its bar empty.
    EXPECT_EQ(pages().currPage, pages().getPage<Loading>());
    EXPECT_LT(bar()->localScale().x, 0.05f);
    frames(kFill - 3);
    EXPECT_EQ(pages().currPage, pages().getPage<Loading>()) << "no menu before the bar is full";
    EXPECT_GT(bar()->localScale().x, 0.9f);
    // The bar fills, the host without a plug-in answers the login at once and
    // the menu slides in from the right; the currency bar waits for it.
    frames(4);
    EXPECT_FLOAT_EQ(bar()->localScale().x, 1.f);
    ASSERT_EQ(pages().currPage, menu());
    EXPECT_GT(menu()->container->localPosition().x, 0.f);
    EXPECT_FALSE(moneysShown());
    EXPECT_FALSE(pages().getPage<Loading>()->onComplete) << "run once, then cleared";
    frames(kSlide);
    EXPECT_FLOAT_EQ(menu()->container->localPosition().x, 0.f);
    EXPECT_TRUE(moneysShown());
    EXPECT_FALSE(pages().getPage<Loading>()->container->activeSelf());
    EXPECT_EQ(Sounds::currMusicName, "背景音乐");

    // A second answer of the host changes nothing.
    Const::sdk->mirrasdk->myLoginCallbackDelegate("again");
    frames(2);
    EXPECT_EQ(pages().currPage, menu());
    EXPECT_FALSE(pages().disable->activeSelf());
}

TEST_F(LaunchTest, TheMenusTopBarSitsAtTheTopOfTheSafeArea) {
    launch();
    struct Case {
        int w, h;
        float y;
    };
    for (const Case& c : {Case{640, 1136, 568}, Case{1080, 2340, 640}, Case{1536, 2048, 568}}) {
        platform::Screen::setSize(c.w, c.h);
        frames(1);
        EXPECT_FLOAT_EQ(menu()->top->localPosition().y, c.y) << c.w << "x" << c.h;
    }
}

TEST_F(LaunchTest, TheMenusButtons) {
    launch();
    const std::string m = "container/pages/container/Menu/";
    click(m + "inner/排行榜");
    EXPECT_TRUE(toast->bg->activeSelf());
    EXPECT_EQ(toast->txt->text(), "敬请期待！");
    struct Case {
        const char* button;
        const char* popup;
    };
    for (const Case& c : {Case{"top/签到", "Sign"}, Case{"inner/武将收集", "Collect"}}) {
        click(m + c.button);
        frames(35);
        ASSERT_FALSE(main->popups->stack.empty()) << c.button;
        EXPECT_EQ(main->popups->stack.back()->className(), c.popup);
        main->popups->hide(c.popup);
        frames(25);
    }
}

TEST_F(LaunchTest, TheBadgeShowsWhileTodaysRewardWaits) {
    launch();
    EXPECT_TRUE(menu()->签到->dot->activeSelf()) << "a new player has not signed in";
    userStorage->已签到 = true;
    menu()->签到->refresh();
    EXPECT_FALSE(menu()->签到->dot->activeSelf());
}

TEST_F(LaunchTest, TheSwordsSwayOnlyWhileTheMenuIsUp) {
    launch();
    const NodePtr sword = menu()->swords->children().front()->find("剑");
    const float a = sword->localEulerAngles().z;
    frames(30);
    EXPECT_NE(sword->localEulerAngles().z, a) << "swaying";
    // Leaving the menu stops them where they are.
    pages().show<Start_>(Dir::Left);
    frames(kSlide + 2);
    const float b = sword->localEulerAngles().z;
    frames(30);
    EXPECT_EQ(sword->localEulerAngles().z, b);
}

TEST_F(LaunchTest, TheStartPageOpensTheMenuAsTheLaunchDoes) {
    launch();
    main->moneys->hide();
    pages().show<Start_>(Dir::Left);
    frames(kSlide + 2);
    click("container/pages/container/Start_/bottom/go");
    EXPECT_EQ(pages().currPage, menu());
    EXPECT_FALSE(moneysShown());
    frames(kSlide + 1);
    EXPECT_TRUE(moneysShown());
}

}  // namespace
