/*
 * Exercises the page navigator: building pages from registered classes, sliding them, ordering
 * their hooks and blocking input during a slide. SetUp adds templates and classes before it
 * constructs the navigator, because the pages are built in that constructor. A test then calls
 * show, advances frames and compares positions, the blocker and the hook log. At 60 steps a second
 * the usual 0.4 s slide takes 24 frames, and the frame counts below are chosen around that number.
 */
#include <gtest/gtest.h>

#include "platform/input/scripted_input.h"
#include "runtime/eases.h"
#include "tests/support/log_capture.h"
#include "tests/ui/screens_fixture.h"
#include "ui/pages.h"

using screens_test::LoggingPage;
using Hooks = std::vector<std::string>;

namespace {

// The page classes of these tests, in a module of their own.
constexpr const char* kModule = "tests.pages";
// The page classes here add only a reflected name, which selects the template, names the node and
// prefixes the entries in the hook log.
class GamePage : public LoggingPage {
    SG_REFLECT(GamePage, LoggingPage)
};
class LoadingPage : public LoggingPage {
    SG_REFLECT(LoadingPage, LoggingPage)
};
class MenuPage : public LoggingPage {
    SG_REFLECT(MenuPage, LoggingPage)
};
// Left out of SetUp on purpose: it has no template, and the last test needs a page that cannot be
// built.
class StartPage : public LoggingPage {
    SG_REFLECT(StartPage, LoggingPage)
};

struct PagesTest : screens_test::ScreensTest {
    std::unique_ptr<Pages> pages;

    void SetUp() override {
        ScreensTest::SetUp();
        for (const char* n : {"GamePage", "LoadingPage", "MenuPage"}) addPlainTemplate(n);
        Refl::add<GamePage>(kModule);
        Refl::add<LoadingPage>(kModule);
        Refl::add<MenuPage>(kModule);
        pages = std::make_unique<Pages>(pagesRoot, kModule);
    }
    void TearDown() override {
        // The navigator is released before the base teardown stops the engine and clears the scene
        // that holds its nodes.
        pages.reset();
        ScreensTest::TearDown();
    }
    // Offset from the resting place: 0 for a page that has arrived, 640 for one a full screen
    // width to the right.
    float x(const char* page) { return pages->getPage(page)->container->localPosition().x; }
    bool active(const char* page) { return pages->getPage(page)->container->activeSelf(); }
    bool blocked() { return pages->disable->activeSelf(); }
    // Menu current and settled, hooks forgotten.
    void menuCurrent() {
        // Even a show with no slide and no time needs one step to complete, hence the single frame
        // before the log is emptied.
        pages->show("MenuPage", Dir::None, 0, {});
        frames(1);
        takeHooks();
    }
};

}  // namespace

TEST_F(PagesTest, EveryPageIsBuiltOnceInRegistrationOrderAsHiddenSiblings) {
    // These hooks were logged while SetUp constructed the navigator; no page has been shown yet.
    EXPECT_EQ(takeHooks(), (Hooks{"GamePage._init", "LoadingPage._init", "MenuPage._init"}));
    const auto& kids = pages->container->children();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0]->name(), "GamePage");
    EXPECT_EQ(kids[2]->name(), "MenuPage");
    for (const auto& k : kids) EXPECT_FALSE(k->activeSelf());
    EXPECT_FALSE(blocked());
    EXPECT_EQ(pages->currPage, nullptr);
    EXPECT_EQ(pages->getPage<MenuPage>(), pages->getPage("MenuPage"));
}

TEST_F(PagesTest, ShowingFromTheRightSlidesBothPagesWithExpoInOutThenCompletesInOrder) {
    menuCurrent();
    int completed = 0;
    GamePage* game = pages->show<GamePage>(Dir::Right, [&] { ++completed; });
    EXPECT_EQ(game, pages->getPage("GamePage"));
    EXPECT_EQ(pages->currPage, game);
    // Both hooks run in the call; the blocker goes up.
    EXPECT_EQ(takeHooks(), (Hooks{"MenuPage._hide", "GamePage._show"}));
    EXPECT_TRUE(blocked());
    EXPECT_TRUE(active("GamePage"));
    EXPECT_FLOAT_EQ(x("GamePage"), 640);

    frames(12);  // 0.2 s: half-way on the eased curve
    // 12 of 24 frames is progress 0.5. Both pages cover the same eased distance, so they stay
    // exactly 640 apart and no gap opens between them.
    EXPECT_NEAR(x("MenuPage"), -640 * Eases::ExpoInOut(0.5f), 0.5);
    EXPECT_NEAR(x("GamePage"), 640 - 640 * Eases::ExpoInOut(0.5f), 0.5);
    frames(6);   // 0.3 s
    // 18 of 24 frames, so progress 0.75.
    EXPECT_NEAR(x("GamePage"), 640 * (1 - Eases::ExpoInOut(0.75f)), 0.5);
    EXPECT_TRUE(blocked());
    EXPECT_EQ(completed, 0);

    // 25 frames in all, one more than the slide needs, so rounding in the summed steps cannot
    // leave it unfinished.
    frames(7);   // past 0.4 s
    EXPECT_FLOAT_EQ(x("MenuPage"), -640);
    EXPECT_FLOAT_EQ(x("GamePage"), 0);
    EXPECT_FALSE(active("MenuPage"));
    EXPECT_FALSE(blocked());
    EXPECT_EQ(completed, 1);
    // The old page's slide was made first, so it completes first in the same step.
    EXPECT_EQ(takeHooks(), (Hooks{"MenuPage._hideComplete", "GamePage._showComplete"}));
}

TEST_F(PagesTest, DirectionSetsWhereThePagesGo) {
    struct Case {
        Dir dir;
        // Where the leaving page ends and where the arriving one starts; the arriving one ends at
        // 0 in each case.
        float oldTo, newFrom;
    };
    for (const Case& c : {Case{Dir::Right, -640, 640}, Case{Dir::Left, 640, -640}, Case{Dir::None, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        menuCurrent();
        pages->show("GamePage", c.dir, 0.4f, {});
        EXPECT_FLOAT_EQ(x("GamePage"), c.newFrom);
        frames(30);
        EXPECT_FLOAT_EQ(x("MenuPage"), c.oldTo);
        EXPECT_FLOAT_EQ(x("GamePage"), 0);
        EXPECT_FALSE(active("MenuPage"));
        EXPECT_TRUE(active("GamePage"));
        // The slide leaves the hidden menu at oldTo, so it is put back to give the next round the
        // same starting point.
        pages->getPage("MenuPage")->container->setLocalPosition({0, 0, 0});
    }
}

TEST_F(PagesTest, ShowingWithoutSlideAndNoTimeCompletesAtTheNextStep) {
    takeHooks();
    pages->show<LoadingPage>(Dir::None, 0.f);
    EXPECT_TRUE(active("LoadingPage"));
    EXPECT_FLOAT_EQ(x("LoadingPage"), 0);
    // Zero time does not make show synchronous: the blocker is up and _showComplete is still to
    // come when the call returns.
    EXPECT_TRUE(blocked());
    EXPECT_EQ(takeHooks(), (Hooks{"LoadingPage._show"}));
    frames(1);
    EXPECT_EQ(takeHooks(), (Hooks{"LoadingPage._showComplete"}));
    EXPECT_FALSE(blocked());
}

TEST_F(PagesTest, ShowingTheCurrentPageAgainSlidesItInAgainWithoutHiding) {
    menuCurrent();
    pages->show("MenuPage", Dir::Right, 0.4f, {});
    // The current page gets a second _show with no _hide in between, so a page's _show has to cope
    // with being repeated.
    EXPECT_EQ(takeHooks(), (Hooks{"MenuPage._show"}));
    EXPECT_FLOAT_EQ(x("MenuPage"), 640);
    frames(30);
    EXPECT_EQ(takeHooks(), (Hooks{"MenuPage._showComplete"}));
    EXPECT_TRUE(active("MenuPage"));
    EXPECT_FALSE(blocked());
}

TEST_F(PagesTest, ASecondShowBeforeTheFirstEndsTurnsTheArrivingPageIntoALeavingOne) {
    menuCurrent();
    int firstDone = 0, secondDone = 0;
    pages->show("GamePage", Dir::Right, 0.4f, [&] { ++firstDone; });
    frames(12);
    const float gameX = x("GamePage");
    ASSERT_GT(gameX, 0);
    takeHooks();

    pages->show("LoadingPage", Dir::Right, 0.4f, [&] { ++secondDone; });
    EXPECT_EQ(takeHooks(), (Hooks{"GamePage._hide", "LoadingPage._show"}));
    EXPECT_FLOAT_EQ(x("GamePage"), gameX);  // leaves from where it is
    frames(1);
    EXPECT_LT(x("GamePage"), gameX);

    frames(12);  // the menu's own slide ends first: it keeps leaving and is hidden
    // 12 + 1 + 12 = 25 frames since the first show, so the menu's slide is over, while the second
    // pair of slides is at 13 of 24.
    EXPECT_EQ(takeHooks(), (Hooks{"MenuPage._hideComplete"}));
    EXPECT_FALSE(active("MenuPage"));
    EXPECT_TRUE(blocked());  // up until the last new page has arrived

    frames(13);
    EXPECT_EQ(takeHooks(), (Hooks{"GamePage._hideComplete", "LoadingPage._showComplete"}));
    EXPECT_FLOAT_EQ(x("GamePage"), -640);
    EXPECT_FALSE(blocked());
    // The first callback is dropped, not postponed, because its page was turned round before it
    // arrived.
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(PagesTest, AShownPageTakesTheLayoutSizeAndFollowsScreenChangesUntilHidden) {
    pages->show("MenuPage", Dir::None, 0, {});
    EXPECT_EQ(pages->getPage("MenuPage")->container->size(), (platform::Vec2{640, 1136}));
    Const::hei = 1280;
    // The checks are run by hand after the height changes; the one the shown page registered
    // resizes it to 1280.
    for (const auto& check : ScreenSize::checks) check();
    EXPECT_EQ(pages->getPage("MenuPage")->container->size(), (platform::Vec2{640, 1280}));

    pages->show("GamePage", Dir::None, 0, {});
    frames(1);
    EXPECT_EQ(ScreenSize::checks.size(), 1u);  // the game page's; the menu's is gone
    Const::hei = 1136;
    for (const auto& check : ScreenSize::checks) check();
    // The menu keeps 1280 because hiding it removed its check, while the game page follows the new
    // height.
    EXPECT_EQ(pages->getPage("MenuPage")->container->size(), (platform::Vec2{640, 1280}));
    EXPECT_EQ(pages->getPage("GamePage")->container->size(), (platform::Vec2{640, 1136}));
}

TEST_F(PagesTest, TheBlockerSwallowsClicksWhileASlideRuns) {
    menuCurrent();
    struct Counter : platform::Component, platform::PointerClickHandler {
        // Points at a local of the test body, so the component must receive no clicks once the
        // body has returned.
        int* n;
        explicit Counter(int* c) : n(c) {}
        void onPointerClick(const platform::PointerEvent&) override { ++*n; }
    };
    int clicks = 0;
    auto button = screens_test::ScreensTest::ui("button", pages->getPage("GamePage")->container, {200, 100});
    // The Image gives the raycast something to hit; Counter only handles the click.
    button->addComponent<platform::Image>();
    button->addComponent<Counter>(&clicks);
    platform::ScriptedInput input;
    const int64_t f0 = platform::Time::frameCount;
    // The slide runs for 24 frames from f0, so the first click falls under the blocker and the
    // second comes after it is down. With Dir::None the button never moves, which leaves the
    // blocker as the reason the first click is lost.
    input.click(f0 + 5, "Canvas/container/pages/container/GamePage/button");
    input.click(f0 + 40, "Canvas/container/pages/container/GamePage/button");
    input.attach();
    pages->show("GamePage", Dir::None, 0.4f, {});
    frames(45);
    // The streamed message is evaluated only when the check fails, which is when errors has a
    // front element.
    EXPECT_TRUE(input.errors().empty()) << input.errors().front();
    EXPECT_EQ(clicks, 1);  // only the click after the page arrived
}

TEST_F(PagesTest, UnknownPagesAndPagesWithoutTemplates) {
    EXPECT_THROW(pages->show("Settings", Dir::Right, 0.4f, {}), KeyNotFoundError);
    // The lookup has to fail before any state changes; a blocker raised first would stay up with
    // no slide to lower it.
    EXPECT_FALSE(blocked());
    EXPECT_EQ(pages->currPage, nullptr);

    // A page class without a template is reported and left out; the others are built.
    Refl::add<StartPage>("tests.pages.broken");
    Refl::add<MenuPage>("tests.pages.broken");
    addPlainTemplate("MenuPage");
    LogCapture log;
    // A second navigator on the same root; its separate module name limits it to the two classes
    // registered just above.
    Pages again(pagesRoot, "tests.pages.broken");
    EXPECT_TRUE(log.contains("木有预制体：StartPage\n"));
    EXPECT_TRUE(again.s.containsKey("MenuPage"));
    EXPECT_FALSE(again.s.containsKey("StartPage"));
    EXPECT_THROW(again.show<StartPage>(Dir::Right), KeyNotFoundError);
}
