// The popups that interrupt play and the settings, on the running game: the
// switches, the data reset, pause and exit, the item rules and the points
// lottery; the gift when the coins run out.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/d3.h"
#include "board/game.h"
#include "board/gem_bar.h"
#include "board/moneys.h"
#include "data/datas_manager.h"
#include "framework/run_stats.h"
#include "platform/scene/image.h"
#include "runtime/delays.h"
#include "runtime/sounds.h"
#include "screens/choujiang.h"
#include "screens/choujiang_chest.h"
#include "screens/choujiang_info_item.h"
#include "screens/choujiang_lingqu.h"
#include "screens/gift.h"
#include "screens/item_infos.h"
#include "screens/menu.h"
#include "screens/pause.h"
#include "screens/settings.h"
#include "screens/sound_switches.h"
#include "screens/start_.h"
#include "tests/game/game_fixture.h"
#include "tests/support/log_capture.h"
#include "text/txt.h"
#include "ui/pages.h"
#include "ui/popups.h"
#include "ui/toggle2.h"

namespace {

using platform::NodePtr;

constexpr int kOpen = 32;   // a popup's 0.5 s rise and a frame
constexpr int kClose = 20;  // its 0.3 s fall
constexpr int kSlide = 25;  // a page's 0.4 s slide
// 2.5 s, enough for the flying icons of a credit to land. Balances are compared only after this
// wait.
constexpr int kFlights = 150;
// Paths given to click start below Canvas; those given to input directly need the "Canvas/"
// prefix.
const std::string kTop = "container/popups/container2/";

struct PlayTest : game_test::GameTest {
    // These look the objects up at each call instead of keeping them, so a test can stop and start
    // the game and go on using them.
    Pages& pages() { return *main->pages; }
    Popups& popups() { return *main->popups; }
    Game* game() { return Const::game; }
    // The menu, then the game page as "开始游戏" brings it.
    void toMenu() {
        // The loading bar takes 30 frames and the menu's slide 24, so 60 leaves the menu at rest.
        frames(60);
        ASSERT_EQ(pages().currPage, pages().getPage<Menu>());
    }
    // A failed ASSERT in a helper returns from the helper only; the test that called it carries
    // on.
    void toGame() {
        toMenu();
        click("container/pages/container/Menu/inner/开始游戏");
        frames(kSlide);
        ASSERT_EQ(pages().currPage, game());
        ASSERT_TRUE(game()->running());
    }
    // What the game page does before it opens a popup that interrupts play.
    template <class T>
    T* interrupt() {
        // Play must stop before the popup shows. Popups still rise and their buttons still work
        // while the game is paused, so waiting by frames is enough.
        game()->pause();
        T* p = popups().show<T>();
        frames(kOpen);
        return p;
    }
    // The turntable's angle tells whether the board is moving: it changes while play runs and
    // stays exactly equal while it is stopped.
    float turntable() { return Const::d3->转台->localEulerAngles().y; }
};

TEST_F(PlayTest, TheSwitchesChangeTheSettingsAtOnceAndTheSaveKeepsThem) {
    toMenu();
    click("container/pages/container/Menu/top/设置");
    frames(kOpen);
    Settings* settings = popups().getPopup<Settings>();
    ASSERT_TRUE(popups().isOpen(settings));
    EXPECT_TRUE(settings->switches->music->toggle());
    EXPECT_EQ(Sounds::currMusicName, "背景音乐");
    // The click changes the stored setting and the sound without closing the popup or saving by
    // hand.
    click(kTop + "Settings/musicRow/music");
    EXPECT_FALSE(userStorage->musicOn);
    EXPECT_EQ(Sounds::currMusicName, "") << "the music stops at once";
    click(kTop + "Settings/soundRow/sound");
    EXPECT_FALSE(userStorage->soundOn);
    click(kTop + "Settings/close");
    frames(kClose);
    EXPECT_FALSE(popups().isOpen(settings));

    // The next launch keeps them: no music on the menu, the switches off.
    stopGame();
    startGame();
    toMenu();
    EXPECT_FALSE(userStorage->musicOn);
    EXPECT_FALSE(userStorage->soundOn);
    EXPECT_EQ(Sounds::currMusicName, "");
    // The popup is fetched again because the pointer taken earlier belongs to the run that was
    // stopped.
    popups().show<Settings>();
    frames(kOpen);
    EXPECT_FALSE(popups().getPopup<Settings>()->switches->music->toggle());
    EXPECT_FALSE(popups().getPopup<Settings>()->switches->sound->toggle());
}

TEST_F(PlayTest, TheResetGoesBackToANewGameOnTheStartPage) {
    toGame();
    frames(120);  // some play
    // Both values differ from a new player's, 0 points and 4 gems, so the checks after the reset
    // can't pass by chance.
    userStorage->setItem("积分", 500);
    userStorage->gems = 2;
    ASSERT_TRUE(Const::d3->items.has_value());
    // Back to the menu, then the settings and their reset.
    game()->pause();
    pages().show<Menu>(Dir::Left);
    frames(kSlide);
    popups().show<Settings>();
    frames(kOpen);

    // Cancelling changes nothing.
    click(kTop + "Settings/restart");
    frames(kOpen);
    ASSERT_FALSE(popups().stack.empty());
    EXPECT_EQ(popups().stack.back()->className(), "Confirm");
    EXPECT_EQ(popups().stack.back()->container->find("txt")->getComponent<Txt>()->text(), "数据将会重置");
    click(kTop + "Confirm/cancel");
    frames(kClose);
    EXPECT_EQ(points(), 500);
    EXPECT_EQ(pages().currPage, pages().getPage<Menu>());

    // Confirming: a new player's save, an empty board, the start page.
    popups().show<Settings>();
    frames(kOpen);
    click(kTop + "Settings/restart");
    frames(kOpen);
    click(kTop + "Confirm/ok");
    // Both the confirm popup's fall and the slide to the start page have to finish before the
    // state is read.
    frames(kSlide + kClose);
    EXPECT_EQ(pages().currPage, pages().getPage<Start_>());
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(coins(), 88);
    EXPECT_EQ(userStorage->gems, 4);
    EXPECT_FALSE(userStorage->_items.has_value());
    EXPECT_FALSE(Const::d3->items.has_value());
    EXPECT_FALSE(Const::d3->roles.has_value());
    EXPECT_FALSE(main->moneys->container->activeSelf());
    EXPECT_EQ(Sounds::currMusicName, "");
    frames(2);  // the reset record is written at the next frame
    // Reads the stored text itself, so it shows that the reset was saved and not only applied in
    // memory.
    EXPECT_EQ(nlohmann::json::parse(platform::Prefs::getString(Const::storageKey()))["items"]["积分"], 0);

    // The next game starts from the starting heap again.
    click("container/pages/container/Start_/bottom/go");
    frames(kSlide + 2);
    click("container/pages/container/Menu/inner/开始游戏");
    frames(kSlide);
    ASSERT_TRUE(Const::d3->items.has_value());
    size_t heap = 0;
    // Each list is flat, with six numbers to an object: a list of 18 stands for 3 objects.
    for (const auto& [name, list] : D3::startingLayout()) heap += list.size() / 6;
    EXPECT_EQ(Const::d3->items->size(), heap);
}

TEST_F(PlayTest, PauseGoesBackToTheGameOrLeavesItForTheMenu) {
    toGame();
    interrupt<Pause>();
    EXPECT_FALSE(game()->running());
    // Taken after the popup has opened, so any movement in the next 30 frames would be movement
    // during the pause.
    const float angle = turntable();
    frames(30);
    EXPECT_EQ(turntable(), angle) << "paused: the board stands still";
    click(kTop + "Pause/back");
    frames(kClose);
    EXPECT_TRUE(game()->running());
    EXPECT_EQ(platform::Time::timeScale, 1.f);
    frames(10);
    EXPECT_NE(turntable(), angle);

    interrupt<Pause>();
    click(kTop + "Pause/exit");
    frames(kSlide + kClose);
    EXPECT_EQ(pages().currPage, pages().getPage<Menu>());
    EXPECT_FALSE(game()->running());
    // Leaving for the menu hides the board as well as stopping it; going back to the game does
    // neither.
    EXPECT_FALSE(Const::d3->container->activeSelf());
    const float left = turntable();
    frames(60);
    EXPECT_EQ(turntable(), left) << "the board no longer moves";
}

TEST_F(PlayTest, OutOfCoinsTheGiftsVideoPaysAndClosingItResumesPlayOnce) {
    toGame();
    // With a balance of 0, the amount after the video must equal the gift exactly.
    userStorage->setItem("金币", 0);
    frames(2);
    const std::string area = "Canvas/container/pages/container/Game/area";
    input.down(frame(), area);
    // One frame after the press, with the finger still down, the gift must already be open: it
    // answers the press and not the release.
    frames(1);
    Gift* gift = popups().getPopup<Gift>();
    ASSERT_TRUE(popups().isOpen(gift)) << "a press without coins offers the gift";
    EXPECT_FALSE(game()->running());
    // Ends the press, so that it does not reach into the rest of the test.
    input.up(frame(), area);
    frames(kOpen);
    click(kTop + "Gift/watchVideo");
    frames(kFlights);
    EXPECT_EQ(coins(), Gift::kCoins);
    EXPECT_FALSE(game()->running()) << "play waits until the gift is closed";
    click(kTop + "Gift/cancel");
    frames(kClose);
    EXPECT_FALSE(popups().isOpen(gift));
    EXPECT_TRUE(game()->running());
    EXPECT_EQ(platform::Time::timeScale, 1.f);
    // Resumed once: the game's own clock takes one step a frame.
    int steps = 0;
    // The two timers are one frame apart. Had play been resumed twice, the clock would take two
    // steps in the next frame, both would fire and steps would be 2.
    game()->delays->delay([&] { ++steps; }, 1.f / 60.f);
    game()->delays->delay([&] { ++steps; }, 2.f / 60.f);
    frames(1);
    EXPECT_EQ(steps, 1);
    // And the coins of the video fire.
    const int64_t fired = RunStats::coinsFired;
    input.down(frame(), area);
    // The release is set 30 frames ahead, which makes this a half-second hold; the 32 frames that
    // follow run past it.
    input.up(frame() + 30, area);
    frames(32);
    EXPECT_GE(RunStats::coinsFired - fired, 3);
    EXPECT_FALSE(popups().isOpen(gift));
}

TEST_F(PlayTest, TheItemRulesListTheChestsThenTheOtherPrizes) {
    toGame();
    ItemInfos* rules = interrupt<ItemInfos>();
    const auto& rows = DatasManager::ItemDatas;
    const auto& entries = rules->container->find("items")->children();
    ASSERT_GE(entries.size(), 2u);
    auto text = [](const NodePtr& n, const char* child) { return n->find(child)->getComponent<Txt>()->text(); };
    EXPECT_EQ(text(entries[0], "nameTxt"), "宝箱");
    EXPECT_EQ(entries[0]->find("icon")->getComponent<platform::Image>()->sprite->name, "宝箱");
    EXPECT_EQ(text(entries[0], "info"), rows[0]->Desc);
    EXPECT_EQ(text(entries[1], "nameTxt"), rows[3]->Name);
    EXPECT_EQ(text(entries[1], "info"), rows[3]->Desc);
    // The first three rows share entry 0, so entry i shows row i + 2: entry 1 is row 3, entry 2 is
    // row 4. The loop ends with the shorter list.
    for (size_t i = 1; i < entries.size() && i + 2 < rows.size(); ++i)
        EXPECT_EQ(text(entries[i], "nameTxt"), rows[i + 2]->Name);
    click(kTop + "ItemInfos/close");
    frames(kClose);
    EXPECT_TRUE(game()->running());
}

// Escape on a desktop without a host: it presses the top dialog's close
// button, or pauses a running game; where a dialog must be answered (the
// lottery), or nothing is open on the menu, it does nothing. The SDK still
// hears of every press.
TEST_F(PlayTest, TheBackKeyClosesTheTopDialogOrPausesTheGame) {
    LogCapture log;
    auto back = [&] {
        input.key(frame(), platform::Key::Back);
        frames(1);
    };
    toMenu();
    back();
    EXPECT_TRUE(popups().stack.empty());
    EXPECT_EQ(pages().currPage, pages().getPage<Menu>());

    // The settings, and a question over them: the question is answered "no"
    // first, then the settings close.
    click("container/pages/container/Menu/top/设置");
    frames(kOpen);
    std::vector<bool> answers;
    popups().confirm("数据将会重置", [&](bool yes) { answers.push_back(yes); });
    frames(kOpen);
    ASSERT_EQ(popups().stack.size(), 2u);
    back();
    frames(kClose);
    ASSERT_EQ(popups().stack.size(), 1u);
    EXPECT_TRUE(popups().isOpen(popups().getPopup<Settings>()));
    EXPECT_EQ(answers, std::vector<bool>{false});
    back();
    frames(kClose);
    EXPECT_TRUE(popups().stack.empty());

    // In the game: the pause popup, and back to the game.
    click("container/pages/container/Menu/inner/开始游戏");
    frames(kSlide);
    ASSERT_TRUE(game()->running());
    back();
    EXPECT_TRUE(popups().isOpen(popups().getPopup<Pause>()));
    EXPECT_FALSE(game()->running());
    back();  // still rising: as a tap, the key waits for it
    EXPECT_TRUE(popups().isOpen(popups().getPopup<Pause>()));
    frames(kOpen);
    back();
    frames(kClose);
    EXPECT_TRUE(popups().stack.empty());
    EXPECT_TRUE(game()->running());

    // The lottery has no way out but its prize.
    interrupt<Choujiang>();
    back();
    EXPECT_TRUE(popups().isOpen(popups().getPopup<Choujiang>()));
    EXPECT_EQ(popups().stack.size(), 1u);
    EXPECT_FALSE(game()->running());

    size_t reported = 0;
    for (const std::string& line : log.infos()) reported += line.find("Back Key GetKeyDown") != std::string::npos;
    EXPECT_EQ(reported, 7u);
}

struct LotteryTest : PlayTest {
    Choujiang* lottery() { return popups().getPopup<Choujiang>(); }
    ChoujiangLingqu* prize() { return popups().getPopup<ChoujiangLingqu>(); }
    // Frames until the popup is open, at most the reel's whole run.
    bool runUntilOpen(const Popup* p) {
        for (int f = 0; f < 10 * 60 && !popups().isOpen(p); ++f) frames(1);
        return popups().isOpen(p);
    }
};

TEST_F(LotteryTest, TheReelStopsOnAChestInTheWindowWhosePointsArePaidAndPlayResumes) {
    toGame();
    userStorage->gems = 0;  // as the last gem left it
    interrupt<Choujiang>();
    EXPECT_FALSE(game()->running());
    const auto& amounts = DatasManager::积分抽奖范围;
    for (size_t i = 0; i < lottery()->infoItems.size(); ++i)
        EXPECT_EQ(lottery()->infoItems[i]->container->find("txt")->getComponent<Txt>()->text(),
                  std::to_string(amounts[i]));
    // One second still, eight seconds of reel, then the prize popup.
    float highest = 0;
    // 60 frames of rest and 480 of turning make 540; five more let the prize popup appear. Every
    // chest is checked in every frame, so an amount from outside the list can't flash by during
    // the spin.
    for (int f = 0; f < 9 * 60 + 5; ++f) {
        frames(1);
        highest = std::max(highest, lottery()->_chests->localPosition().y);
        for (const auto& c : lottery()->chests)
            EXPECT_NE(std::find(amounts.begin(), amounts.end(), c->num), amounts.end());
    }
    // The highest point over the whole spin equals the distance, so the reel neither stops short
    // nor overshoots.
    EXPECT_FLOAT_EQ(highest, Choujiang::kSpinDistance);
    ASSERT_TRUE(popups().isOpen(prize()));
    // Kept now, because collecting closes both popups; the prize popup has to show the same
    // number.
    const int32_t won = lottery()->prize();
    EXPECT_EQ(prize()->chest->num, won);
    // The chest at position 1 stands in the window's middle.
    EXPECT_NEAR(lottery()->chests[1]->container->position().y,
                lottery()->container->find("chests")->position().y, 5.f);
    EXPECT_FALSE(game()->running()) << "play waits for the prize";

    // The prize popup has only just appeared and must finish rising before its button is pressed.
    frames(kOpen);
    const int64_t before = points();
    click(kTop + "ChoujiangLingqu/lingqu");
    frames(kFlights);
    EXPECT_EQ(points(), before + won);
    EXPECT_FALSE(popups().isOpen(prize()));
    EXPECT_FALSE(popups().isOpen(lottery()));
    EXPECT_TRUE(game()->running());
    // The gem bar shows the count the last gem reset.
    for (const auto& slot : game()->container->find("top/gemBar/gems")->children())
        EXPECT_FALSE(slot->find("icon")->activeSelf());
}

TEST_F(LotteryTest, TheGemThatLightsTheLastSlotPlaysTheLotteryToItsPaidPrize) {
    toGame();
    userStorage->gems = 4;
    // gems was set directly, so the bar has to be redrawn to match it before the gem looks for a
    // dark slot.
    game()->gemBar->refresh();
    // A gem falls over the front edge, rises, and flies to the last dark slot.
    Const::d3->addItem("钻石", {0, -3, -7.5f}, {0, 0, 0}, false);
    // The time the gem needs to fall and fly is not fixed here, so the test polls, for 5 s at
    // most.
    int waited = 0;
    while (!popups().isOpen(lottery()) && waited++ < 300) frames(1);
    ASSERT_TRUE(popups().isOpen(lottery()));
    EXPECT_FALSE(game()->running());
    // This opening goes through the game itself, not interrupt, so the pause is checked too. The
    // reel must turn although scaled time stands still.
    EXPECT_EQ(platform::Time::timeScale, 0.f);
    frames(9 * 60 + 5);
    ASSERT_TRUE(popups().isOpen(prize()));
    const int32_t won = lottery()->prize();
    frames(kOpen);
    const int64_t before = points();
    click(kTop + "ChoujiangLingqu/lingqu");
    frames(kFlights);
    EXPECT_EQ(points(), before + won);
    EXPECT_TRUE(game()->running());
    EXPECT_EQ(userStorage->gems, 0);
}

TEST_F(LotteryTest, TheGiftOpenedOverTheLotteryLeavesPlayPausedUntilTheLastOfThemCloses) {
    toGame();
    const std::string plus = "container/moneysContainer2/moneys/金币/add_";
    Gift* gift = popups().getPopup<Gift>();
    auto standsStill = [&] {
        const float angle = turntable();
        frames(60);
        return !game()->running() && turntable() == angle;
    };
    // The gift closed before the prize is collected, and the prize collected
    // with the gift still open.
    for (const bool giftClosesFirst : {true, false}) {
        SCOPED_TRACE(giftClosesFirst ? "the gift closes first" : "the prize is collected first");
        ASSERT_TRUE(game()->pauseFor("Choujiang"));
        frames(kOpen);
        click(plus);  // the bar stays above the lottery, and its "+" opens the gift
        frames(kOpen);
        ASSERT_TRUE(popups().isOpen(gift));
        if (giftClosesFirst) {
            click(kTop + "Gift/cancel");
            frames(kClose);
            EXPECT_FALSE(popups().isOpen(gift));
            EXPECT_TRUE(standsStill()) << "the lottery is still open";
        }
        ASSERT_TRUE(runUntilOpen(prize()));
        frames(kOpen);
        click(kTop + "ChoujiangLingqu/lingqu");
        frames(kFlights);
        EXPECT_FALSE(popups().isOpen(lottery()));
        if (!giftClosesFirst) {
            ASSERT_TRUE(popups().isOpen(gift));
            EXPECT_TRUE(standsStill()) << "the gift is still open";
            click(kTop + "Gift/cancel");
            frames(kClose);
        }
        EXPECT_TRUE(game()->running());
        EXPECT_EQ(platform::Time::timeScale, 1.f);
        EXPECT_FALSE(standsStill());
    }
}

TEST_F(LotteryTest, WithOneAmountEveryChestAndThePrizeShowIt) {
    // A copy, put back at the end because the list is static and later tests draw from it. An
    // ASSERT in this body could return before that line.
    const auto saved = DatasManager::积分抽奖范围;
    // Set before the lottery opens, so that its chests draw from the one-entry list.
    DatasManager::积分抽奖范围 = {150};
    toGame();
    interrupt<Choujiang>();
    frames(9 * 60 + 5);
    for (const auto& c : lottery()->chests) EXPECT_EQ(c->num, 150);
    EXPECT_EQ(prize()->chest->num, 150);
    EXPECT_EQ(prize()->chest->txt->sprite->name, "150");
    DatasManager::积分抽奖范围 = saved;
}

TEST_F(LotteryTest, QuittingBeforeThePrizeIsCollectedStillPaysIt) {
    toGame();
    interrupt<Choujiang>();
    // About half of the nine seconds, so the reel is still moving and no prize popup has opened.
    // prize() already gives the amount in the window.
    frames(4 * 60);  // the reel turns
    const int32_t inWindow = lottery()->prize();
    const int64_t before = points();
    // No frames run after this, so finish itself must both pay the points and write the save. The
    // amount and the old balance are read beforehand for that reason.
    session->finish();
    EXPECT_EQ(points(), before + inWindow);
    const auto stored = nlohmann::json::parse(platform::Prefs::getString(Const::storageKey()));
    EXPECT_EQ(stored["items"]["积分"], before + inWindow);
}

}  // namespace
