#include <gtest/gtest.h>

#include "platform/input/scripted_input.h"
#include "runtime/eases.h"
#include "tests/support/log_capture.h"
#include "tests/ui/screens_fixture.h"
#include "ui/pages.h"

using screens_test::LoggingPage;
using Hooks = std::vector<std::string>;

namespace {

class MenuPage : public LoggingPage {};
class GamePage : public LoggingPage {};
class LoadingPage : public LoggingPage {};

struct PagesTest : screens_test::ScreensTest {
    std::unique_ptr<Pages> pages;

    void SetUp() override {
        ScreensTest::SetUp();
        for (const char* n : {"Game", "Loading", "Menu"}) addPlainTemplate(n);
        ScreenClasses::add<GamePage>("Game");
        ScreenClasses::add<LoadingPage>("Loading");
        ScreenClasses::add<MenuPage>("Menu");
        pages = std::make_unique<Pages>(pagesRoot);
    }
    void TearDown() override {
        pages.reset();
        ScreensTest::TearDown();
    }
    float x(const char* page) { return pages->getPage(page)->container->localPosition().x; }
    bool active(const char* page) { return pages->getPage(page)->container->activeSelf(); }
    bool blocked() { return pages->disable->activeSelf(); }
    // Menu current and settled, hooks forgotten.
    void menuCurrent() {
        pages->show("Menu", Dir::None, 0, {});
        frames(1);
        takeHooks();
    }
};

}  // namespace

TEST_F(PagesTest, EveryPageIsBuiltOnceInRegistrationOrderAsHiddenSiblings) {
    EXPECT_EQ(takeHooks(), (Hooks{"Game._init", "Loading._init", "Menu._init"}));
    const auto& kids = pages->container->children();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0]->name(), "Game");
    EXPECT_EQ(kids[2]->name(), "Menu");
    for (const auto& k : kids) EXPECT_FALSE(k->activeSelf());
    EXPECT_FALSE(blocked());
    EXPECT_EQ(pages->currPage, nullptr);
    EXPECT_EQ(pages->getPage<MenuPage>(), pages->getPage("Menu"));
}

TEST_F(PagesTest, ShowingFromTheRightSlidesBothPagesWithExpoInOutThenCompletesInOrder) {
    menuCurrent();
    int completed = 0;
    GamePage* game = pages->show<GamePage>(Dir::Right, [&] { ++completed; });
    EXPECT_EQ(game, pages->getPage("Game"));
    EXPECT_EQ(pages->currPage, game);
    // Both hooks run in the call; the blocker goes up.
    EXPECT_EQ(takeHooks(), (Hooks{"Menu._hide", "Game._show"}));
    EXPECT_TRUE(blocked());
    EXPECT_TRUE(active("Game"));
    EXPECT_FLOAT_EQ(x("Game"), 640);

    frames(12);  // 0.2 s: half-way on the eased curve
    EXPECT_NEAR(x("Menu"), -640 * Eases::ExpoInOut(0.5f), 0.5);
    EXPECT_NEAR(x("Game"), 640 - 640 * Eases::ExpoInOut(0.5f), 0.5);
    frames(6);   // 0.3 s
    EXPECT_NEAR(x("Game"), 640 * (1 - Eases::ExpoInOut(0.75f)), 0.5);
    EXPECT_TRUE(blocked());
    EXPECT_EQ(completed, 0);

    frames(7);   // past 0.4 s
    EXPECT_FLOAT_EQ(x("Menu"), -640);
    EXPECT_FLOAT_EQ(x("Game"), 0);
    EXPECT_FALSE(active("Menu"));
    EXPECT_FALSE(blocked());
    EXPECT_EQ(completed, 1);
    // The old page's slide was made first, so it completes first in the same step.
    EXPECT_EQ(takeHooks(), (Hooks{"Menu._hideComplete", "Game._showComplete"}));
}

TEST_F(PagesTest, DirectionSetsWhereThePagesGo) {
    struct Case {
        Dir dir;
        float oldTo, newFrom;
    };
    for (const Case& c : {Case{Dir::Right, -640, 640}, Case{Dir::Left, 640, -640}, Case{Dir::None, 0, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        menuCurrent();
        pages->show("Game", c.dir, 0.4f, {});
        EXPECT_FLOAT_EQ(x("Game"), c.newFrom);
        frames(30);
        EXPECT_FLOAT_EQ(x("Menu"), c.oldTo);
        EXPECT_FLOAT_EQ(x("Game"), 0);
        EXPECT_FALSE(active("Menu"));
        EXPECT_TRUE(active("Game"));
        pages->getPage("Menu")->container->setLocalPosition({0, 0, 0});
    }
}

TEST_F(PagesTest, ShowingWithoutSlideAndNoTimeCompletesAtTheNextStep) {
    takeHooks();
    pages->show<LoadingPage>(Dir::None, 0.f);
    EXPECT_TRUE(active("Loading"));
    EXPECT_FLOAT_EQ(x("Loading"), 0);
    EXPECT_TRUE(blocked());
    EXPECT_EQ(takeHooks(), (Hooks{"Loading._show"}));
    frames(1);
    EXPECT_EQ(takeHooks(), (Hooks{"Loading._showComplete"}));
    EXPECT_FALSE(blocked());
}

TEST_F(PagesTest, ShowingTheCurrentPageAgainSlidesItInAgainWithoutHiding) {
    menuCurrent();
    pages->show("Menu", Dir::Right, 0.4f, {});
    EXPECT_EQ(takeHooks(), (Hooks{"Menu._show"}));
    EXPECT_FLOAT_EQ(x("Menu"), 640);
    frames(30);
    EXPECT_EQ(takeHooks(), (Hooks{"Menu._showComplete"}));
    EXPECT_TRUE(active("Menu"));
    EXPECT_FALSE(blocked());
}

TEST_F(PagesTest, ASecondShowBeforeTheFirstEndsTurnsTheArrivingPageIntoALeavingOne) {
    menuCurrent();
    int firstDone = 0, secondDone = 0;
    pages->show("Game", Dir::Right, 0.4f, [&] { ++firstDone; });
    frames(12);
    const float gameX = x("Game");
    ASSERT_GT(gameX, 0);
    takeHooks();

    pages->show("Loading", Dir::Right, 0.4f, [&] { ++secondDone; });
    EXPECT_EQ(takeHooks(), (Hooks{"Game._hide", "Loading._show"}));
    EXPECT_FLOAT_EQ(x("Game"), gameX);  // leaves from where it is
    frames(1);
    EXPECT_LT(x("Game"), gameX);

    frames(12);  // the menu's own slide ends first: it keeps leaving and is hidden
    EXPECT_EQ(takeHooks(), (Hooks{"Menu._hideComplete"}));
    EXPECT_FALSE(active("Menu"));
    EXPECT_TRUE(blocked());  // up until the last new page has arrived

    frames(13);
    EXPECT_EQ(takeHooks(), (Hooks{"Game._hideComplete", "Loading._showComplete"}));
    EXPECT_FLOAT_EQ(x("Game"), -640);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(PagesTest, AShownPageTakesTheLayoutSizeAndFollowsScreenChangesUntilHidden) {
    pages->show("Menu", Dir::None, 0, {});
    EXPECT_EQ(pages->getPage("Menu")->container->size(), (platform::Vec2{640, 1136}));
    Const::hei = 1280;
    for (const auto& check : ScreenSize::checks) check();
    EXPECT_EQ(pages->getPage("Menu")->container->size(), (platform::Vec2{640, 1280}));

    pages->show("Game", Dir::None, 0, {});
    frames(1);
    EXPECT_EQ(ScreenSize::checks.size(), 1u);  // the game page's; the menu's is gone
    Const::hei = 1136;
    for (const auto& check : ScreenSize::checks) check();
    EXPECT_EQ(pages->getPage("Menu")->container->size(), (platform::Vec2{640, 1280}));
    EXPECT_EQ(pages->getPage("Game")->container->size(), (platform::Vec2{640, 1136}));
}

TEST_F(PagesTest, TheBlockerSwallowsClicksWhileASlideRuns) {
    menuCurrent();
    struct Counter : platform::Component, platform::PointerClickHandler {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void onPointerClick(const platform::PointerEvent&) override { ++*n; }
    };
    int clicks = 0;
    auto button = screens_test::ScreensTest::ui("button", pages->getPage("Game")->container, {200, 100});
    button->addComponent<platform::Image>();
    button->addComponent<Counter>(&clicks);
    platform::ScriptedInput input;
    const int64_t f0 = platform::Time::frameCount;
    input.click(f0 + 5, "Canvas/container/pages/container/Game/button");
    input.click(f0 + 40, "Canvas/container/pages/container/Game/button");
    input.attach();
    pages->show("Game", Dir::None, 0.4f, {});
    frames(45);
    EXPECT_TRUE(input.errors().empty()) << input.errors().front();
    EXPECT_EQ(clicks, 1);  // only the click after the page arrived
}

TEST_F(PagesTest, UnknownPagesAndPagesWithoutTemplates) {
    EXPECT_THROW(pages->show("Settings", Dir::Right, 0.4f, {}), KeyNotFoundError);
    EXPECT_FALSE(blocked());
    EXPECT_EQ(pages->currPage, nullptr);

    // A page class without a template is reported and left out; the others are built.
    class Start_ : public LoggingPage {};
    ScreenClasses::add<Start_>("Start_");
    LogCapture log;
    Pages again(pagesRoot);
    EXPECT_TRUE(log.has("木有预制体：Start_\n"));
    EXPECT_TRUE(again.s.containsKey("Menu"));
    EXPECT_FALSE(again.s.containsKey("Start_"));
    EXPECT_THROW(again.show<Start_>(Dir::Right), KeyNotFoundError);
}
