// The game page: its top bar, the drum bar, the gem bar, the launcher's depth,
// pausing for the popups it opens, and showing it again.
#include "platform/core/screen.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/screen_size.h"
#include "tests/game/play_fixture.h"

namespace play_test {

namespace {
const std::string kDrum = std::string(kGamePage) + "/top/drumBar/drum";
}

TEST_F(PlayTest, TwentyCollectedCoinsFillTheDrumAndAStrikeFlipsTheBasePlate) {
    showBareGame();
    ASSERT_FLOAT_EQ(drumValue(), 0);
    EXPECT_FALSE(drum().drum->enabled);
    for (int i = 0; i < 19; ++i) collect("金币");
    frames(2);
    EXPECT_NEAR(drumValue(), 0.95f, 1e-5);
    EXPECT_NEAR(drum().bar->fillAmount, 0.95f, 1e-5);
    EXPECT_FALSE(drum().drum->enabled) << "not strikable before it is full";
    input.click(frame(), kDrum);
    frames(2);
    EXPECT_FALSE(d3()->正在掀底板);

    collect("金币");
    frames(2);
    EXPECT_EQ(drumValue(), 1.f) << "exactly full";
    EXPECT_TRUE(drum().drum->enabled);
    frames(15);
    EXPECT_GT(drum().鼓->localScale().x, 1.05f) << "the full drum pulses";
    collect("金币");
    frames(2);
    EXPECT_EQ(drumValue(), 1.f);

    // The strike: empty drum, flipping plate; coins during the flip do not count.
    input.click(frame(), kDrum);
    frames(2);
    EXPECT_TRUE(d3()->正在掀底板);
    EXPECT_EQ(drumValue(), 0.f);
    EXPECT_FALSE(drum().drum->enabled);
    for (int i = 0; i < 5; ++i) collect("金币");
    frames(30);
    EXPECT_EQ(drumValue(), 0.f);
    EXPECT_LT(d3()->底板->localEulerAngles().x, 359.f) << "the plate is tilted";
    // 1 s down, 2 s held, 4 s back: then the drum is empty again, not strikable.
    ASSERT_TRUE(runUntil([&] { return !d3()->正在掀底板; }, 7 * 60 + 10));
    EXPECT_FALSE(drum().drum->enabled);
    EXPECT_EQ(drum().鼓->localScale().x, 1.f) << "the drum rests";
    collect("金币");
    frames(2);
    EXPECT_NEAR(drumValue(), 0.05f, 1e-6);
}

TEST_F(PlayTest, AFullDrumFromTheSaveIsStrikableWhenTheGameIsShown) {
    userStorage->drum = 1.5f;  // a save beyond full is taken as full
    showBareGame();
    EXPECT_EQ(drumValue(), 1.f);
    EXPECT_TRUE(drum().drum->enabled);
    EXPECT_EQ(drum().bar->fillAmount, 1.f);
}

TEST_F(PlayTest, TheGemBarShowsTheSavedGemsWhenTheGameIsShown) {
    userStorage->gems = 2;
    showBareGame();
    const auto& slots = game()->gemBar->gems;
    ASSERT_EQ(slots.size(), 5u);
    for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i]->activeSelf(), i < 2) << i;
}

TEST_F(PlayTest, TheTopBarSitsAtTheTopOfTheSafeAreaAndTheLauncherComesForwardOnTallScreens) {
    struct Case {
        int32_t hei;
        float z;
    };
    for (const Case& c : {Case{1000, -7.237f}, Case{1136, -7.237f}, Case{1279, -7.4365f}, Case{1422, -7.636f},
                          Case{1500, -7.636f}})
        EXPECT_NEAR(Game::launcherDepth(c.hei), c.z, 1e-4) << c.hei;

    showBareGame();
    EXPECT_FLOAT_EQ(game()->top->localPosition().y, 568);
    EXPECT_NEAR(d3()->发射器->localPosition().z, -7.237f, 1e-5);
    // A taller screen: 1080 x 2340 gives a layout of 640 x 1387, clamped to 1280 for the safe area.
    platform::Screen::setSize(1080, 2340);
    frames(1);
    ASSERT_EQ(Const::hei, 1387);
    EXPECT_FLOAT_EQ(game()->top->localPosition().y, 640);
    EXPECT_EQ(game()->container->size(), (platform::Vec2{640, 1387}));
    EXPECT_NEAR(d3()->发射器->localPosition().z, Game::launcherDepth(1387), 1e-5);
}

TEST_F(PlayTest, ThePauseAndItemRulesButtonsPauseTheGameUnderTheirPopups) {
    havePopup<standins::Pause>();
    havePopup<standins::ItemInfos>();
    struct Case {
        const char* button;
        const char* popup;
    };
    for (const Case& c : {Case{"暂停", "Pause"}, Case{"道具规则", "ItemInfos"}}) {
        SCOPED_TRACE(c.button);
        showBareGame();
        hold(600);
        frames(20);
        userStorage->_items.reset();
        click(std::string(kGamePage).substr(7) + "/top/" + c.button);
        EXPECT_TRUE(open(c.popup));
        EXPECT_FALSE(game()->running());
        EXPECT_EQ(platform::Time::timeScale, 0.f);
        const size_t onBoard = d3()->items->size();
        ASSERT_TRUE(userStorage->_items) << "pausing saves the board";
        EXPECT_EQ(userStorage->_items->at("金币").size(), itemCount("金币") * 6);
        frames(30);
        EXPECT_EQ(d3()->items->size(), onBoard) << "nothing is fired while paused";
        main->popups->hide(c.popup);
        game()->resume();
        input.up(frame(), board_test::kArea);
        frames(40);
    }
}

TEST_F(PlayTest, ShowingTheGameAgainReusesTheBoardAndStepsItOnce) {
    showGame();
    const auto* items = &d3()->items->front();
    const size_t count = d3()->items->size();
    const Role* first = role(0);
    main->pages->show("Menu", Dir::Left, 0.f, {});
    frames(2);
    EXPECT_FALSE(d3()->container->activeSelf());
    EXPECT_FALSE(game()->running());
    main->pages->show("Game", Dir::Right, 0.f, {});
    main->pages->show("Game", Dir::Right, 0.f, {});
    frames(2);
    EXPECT_EQ(&d3()->items->front(), items);
    EXPECT_EQ(d3()->items->size(), count);
    EXPECT_EQ(role(0), first);
    int steps = 0;
    // The private clock advances once per frame: one frame of a delay of one step.
    game()->delays->delay([&] { ++steps; }, 1.f / 60.f);
    game()->delays->delay([&] { ++steps; }, 2.f / 60.f);
    frames(1);
    EXPECT_EQ(steps, 1);
}

TEST_F(PlayTest, ThePlusButtonOfTheCoinsOffersTheGiftAndClosingItResumesOnce) {
    showBareGame();
    // The bar's plus button wherever the bar is (a popup that asks for the bar
    // leaves it above the popups).
    auto plus = [&] { return main->moneys->container->path().substr(7) + "/金币/add_"; };
    click(plus());
    frames(1);
    EXPECT_TRUE(open("Gift"));
    EXPECT_FALSE(game()->running());
    EXPECT_EQ(platform::Time::timeScale, 0.f);
    // The gift keeps the bar above it, so its plus button is reachable still.
    EXPECT_EQ(main->moneys->container->parent(), main->moneys->moneysContainer2);
    click(plus(), 40);
    main->popups->hide("Gift");
    frames(40);
    EXPECT_TRUE(game()->running());
    EXPECT_EQ(platform::Time::timeScale, 1.f);
    // From the menu the gift opens without touching the game.
    main->pages->show("Menu", Dir::Left, 0.f, {});
    frames(2);
    click(plus());
    frames(40);
    EXPECT_TRUE(open("Gift"));
    main->popups->hide("Gift");
    frames(40);
    EXPECT_FALSE(game()->running());
}

}  // namespace play_test
