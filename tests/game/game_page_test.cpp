// The game page: its top bar, the drum bar, the gem bar, the launcher's depth,
// pausing for the popups it opens, and showing it again.
#include "board/fire_hint.h"
#include "platform/core/screen.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/screen_size.h"
#include "tests/game/play_fixture.h"
#include "text/txt.h"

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

namespace play_test {

// Screens whose canvas is larger than the layout: a tablet's is wider (852 x
// 1136 at 768 x 1024), the tallest phones' taller (640 x 1494 at 1080 x 2520).
// Presses anywhere over the board below the top bar fire, and every page's
// backdrop covers the canvas, also on its first and last frame of a slide.
TEST_F(PlayTest, OnScreensWiderOrTallerThanTheLayoutPressesAnywhereFireAndBackdropsCoverTheCanvas) {
    showBareGame();
    userStorage->setItem("金币", 1000);
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{768, 1024}, Case{1080, 2520}, Case{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        platform::Screen::setSize(c.w, c.h);
        frames(1);
        ASSERT_GT(Const::canvasWid * 1000 / c.w, 0);
        const float w = static_cast<float>(c.w), h = static_cast<float>(c.h);
        // The corners of the board under the bars: the left and right margins,
        // and the very bottom.
        for (const platform::Vec2 at : {platform::Vec2{3, h * 0.5f}, platform::Vec2{w - 3, h * 0.5f},
                                        platform::Vec2{w * 0.5f, 2}, platform::Vec2{3, 2}}) {
            SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
            input.downAt(frame(), at);
            frames(1);
            EXPECT_TRUE(d3()->fireing) << "a press over the board fires";
            input.upAt(frame(), at);
            frames(1);
            EXPECT_FALSE(d3()->fireing);
        }
        // The screen's own pixels of a node's rectangle.
        auto covers = [&](const NodePtr& n) {
            const platform::Rect r = n->rect();
            const platform::Vec3 lo = n->transformPoint({r.x, r.y, 0});
            const platform::Vec3 hi = n->transformPoint({r.x + r.w, r.y + r.h, 0});
            return lo.x <= 0.5f && lo.y <= 0.5f && hi.x >= w - 0.5f && hi.y >= h - 0.5f;
        };
        for (const char* name : {"Loading", "Menu", "Start_"}) {
            SCOPED_TRACE(name);
            Page* page = main->pages->getPage(name);
            ASSERT_TRUE(page->backdrop);
            page->resize();
            const float x = page->container->localPosition().x;
            page->container->setLocalPosition({0, page->container->localPosition().y, 0});
            EXPECT_TRUE(covers(page->backdrop)) << "the backdrop leaves strips of the canvas bare";
            // Slid out: nothing of it left on the canvas.
            page->container->setLocalPosition({Pages::slideDistance(*page), page->container->localPosition().y, 0});
            const platform::Rect r = page->backdrop->rect();
            EXPECT_GE(page->backdrop->transformPoint({r.x, r.y, 0}).x, w - 0.5f) << "a slid-out page shows at the edge";
            page->container->setLocalPosition({x, page->container->localPosition().y, 0});
        }
    }
}

}  // namespace play_test

namespace play_test {

// The hint of a first game: after three seconds of play without a press, a hand
// over "按住发射金币"; the first press sends it away for the rest of the visit,
// a pause holds its clock, and the next visit of the page brings it back.
TEST_F(PlayTest, AHintShowsWhereToHoldUntilTheFirstPress) {
    showBareGame();
    userStorage->setItem("金币", 1000);
    FireHint& hint = *game()->hint;
    const NodePtr node = game()->container->find("hint");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->find("label/txt")->getComponent<Txt>()->text(), "按住发射金币");
    EXPECT_FALSE(node->activeSelf());
    frames(FireHint::kIdleFrames - 60);
    game()->pause();
    frames(120);
    EXPECT_FALSE(node->activeSelf()) << "a paused game holds the hint's clock";
    game()->resume();
    frames(58);
    EXPECT_FALSE(hint.shown());
    frames(3);
    EXPECT_TRUE(hint.shown());
    EXPECT_TRUE(node->activeInHierarchy());
    frames(30);
    EXPECT_FLOAT_EQ(node->getComponent<platform::CanvasGroup>()->alpha, 1.f);

    hold(20);
    frames(2);
    EXPECT_FALSE(hint.shown());
    frames(30);
    EXPECT_FALSE(node->activeSelf()) << "faded out and gone";
    frames(FireHint::kIdleFrames * 2);
    EXPECT_FALSE(node->activeSelf()) << "once the player has fired, the hint stays away";

    main->pages->show("Menu", Dir::None, 0.f, {});
    frames(2);
    main->pages->show("Game", Dir::None, 0.f, {});
    frames(FireHint::kIdleFrames + 2);
    EXPECT_TRUE(hint.shown()) << "a new visit of the page";
}

}  // namespace play_test
