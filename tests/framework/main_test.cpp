// The shell's start-up and frame loop on the real scene, headless.
#include "framework/main.h"

#include <gtest/gtest.h>

#include "board/game.h"
#include "board/moneys.h"
#include "context/const.h"
#include "data/user_storage.h"
#include "formula/gongshis.h"
#include "framework/updater.h"
#include "platform/scene/camera.h"
#include "platform/store/prefs.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/screen_size.h"
#include "runtime/tweens.h"
#include "screens/loading.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "sdk/nubo_sdk_callback.h"
#include "tests/game/game_fixture.h"
#include "text/txt.h"
#include "ui/pages.h"
#include "ui/popups.h"
#include "ui/toast.h"

using platform::Node;
using platform::Scene;

namespace {

// The base fixture starts a complete game and runs one frame before each test, so the services,
// the pages and `main` already exist when a test body begins.
struct MainTest : game_test::GameTest {};

TEST_F(MainTest, StartUpBuildsEveryServiceAndEndsOnTheLoadingPage) {
    EXPECT_TRUE(main->ready());
    EXPECT_NE(Const::delays, nullptr);
    EXPECT_NE(Const::enterFrames, nullptr);
    EXPECT_NE(Const::tweens, nullptr);
    EXPECT_NE(Const::toast, nullptr);
    EXPECT_NE(Const::gongshis, nullptr);
    ASSERT_NE(Const::userStorage, nullptr);
    // The save is stored under this key, so a changed key would leave existing saves unread.
    EXPECT_EQ(Const::userStorage->storageKey(), "vemo_UserStorage20220304184848");
    EXPECT_EQ(coins(), 88);  // a new player's save, repaired at start-up
    ASSERT_NE(Const::sdk, nullptr);
    EXPECT_EQ(Const::sdk->node(), Scene::current().findRoot("Sdk").get());
    // The cast succeeds only if this kind of callback was installed; a mere null check would
    // accept another kind.
    EXPECT_TRUE(dynamic_cast<NuboSdkCallback*>(Const::sdk->callback.get()));
    EXPECT_EQ(main->mainCamera, Scene::current().findRoot("Main Camera")->getComponent<platform::Camera>());
    // The camera's angle must match the layout size in use, not a fixed value from the scene.
    EXPECT_NEAR(main->mainCamera->fieldOfView, Main::fieldOfView(Const::wid, Const::hei), 1e-4);
    ASSERT_TRUE(main->pages && main->popups && main->moneys);
    EXPECT_EQ(main->pages->currPage, main->pages->getPage<Loading>());
    EXPECT_TRUE(main->pages->getPage<Loading>()->container->activeSelf());
    EXPECT_FALSE(main->moneys->container->activeSelf()) << "the currency bar waits for the menu";
    // The popups must hold the same currency bar as the shell, since they move it rather than own
    // a second one.
    EXPECT_EQ(main->popups->moneys, main->moneys.get());
}

TEST_F(MainTest, FrameLoopStepsDelaysThenCallbacksThenTweensOneFixedStepAFrame) {
    std::vector<std::string> order;
    auto n = Node::create("n");
    // Without a time the delay is due on the next frame. The tween below has a duration of 0 and
    // finishes in that frame too, so a single frame shows the order of all three.
    Const::delays->delay([&] { order.push_back("delay"); });
    Const::enterFrames->add([&] { order.push_back("frame"); });
    Const::tweens->to(n, 0, "x", 1, [&] { order.push_back("tween"); });
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"delay", "frame", "tween"}));
    // Game time is counted in frames, whatever the wall clock did: a one-second
    // delay takes sixty frames.
    int fired = 0;
    const int64_t from = frame();
    int64_t at = 0;
    Const::delays->delay([&] { ++fired, at = frame(); }, 1.f);
    // Ten frames more than needed, so a delay that wrongly repeated or came late would still be
    // told apart by the count and the recorded frame.
    frames(70);
    EXPECT_EQ(fired, 1);
    // One second at a fixed step of 1/60 s is 60 frames, counted from the frame in which the delay
    // was added.
    EXPECT_EQ(at - from, 60);
}

// The text is kept current although the node is inactive, so it is right at once when the overlay
// is shown.
TEST_F(MainTest, TheHiddenDebugOverlayIsRebuiltEveryFrame) {
    const platform::NodePtr overlay = container->find("debugInfo");
    ASSERT_TRUE(main->debugInfo);
    EXPECT_FALSE(overlay->activeSelf());
    frames(1);
    const std::string text = main->debugInfo->text();
    // No frame runs between the refresh and this call, so both texts describe the same state.
    EXPECT_EQ(text, main->debugText());
    // There is no separator between the height and "swid"; the string must match the overlay's
    // layout exactly.
    const std::string sizes = "\nwid: 640 hei: 1136swid: 640 shei: 1136\n";
    EXPECT_NE(text.find(sizes), std::string::npos) << text;
    EXPECT_EQ(text.rfind("delays: ", 0), 0u);
    EXPECT_NE(text.find("\nScreenSize check: " + std::to_string(ScreenSize::checks.size()) + "\n"), std::string::npos);
    // The screen adaptation's reports come last.
    EXPECT_NE(text.find(sizes + "640x1136\nresize: 640x1136\n"), std::string::npos) << text;
}

TEST_F(MainTest, TheDebugOverlayCountsTheGamePagesOwnClockBesideTheGlobalOne) {
    // The game page's clock holds the board's step and movers from start-up
    // on; more is put on it here, so that none of its counts can be 0.
    Game* game = Const::game;
    ASSERT_TRUE(game);
    auto n = Node::create("n");
    // Ten seconds is far longer than the one frame run below, so these delays are still pending
    // when they are counted.
    for (int i = 0; i < 7; ++i) game->delays->delay([] {}, 10.f);
    game->enterFrames->add([] {});
    game->tweens->to(n, 10.f, "x", 1.f);
    game->tweens->to(n, 10.f, "y", 1.f);
    frames(1);
    const std::string text = main->debugInfo->text();
    // Builds the expected line with the global count first and the page's second, for example
    // "delays: 3 9" and a line break.
    auto line = [](const char* name, size_t global, size_t page) {
        return name + std::to_string(global) + " " + std::to_string(page) + "\n";
    };
    // These minimums prove that the entries added above are counted; without them a page count of
    // 0 on both sides would pass.
    ASSERT_GE(game->delays->count(), 7u);
    ASSERT_GE(game->enterFrames->count(), 1u);
    ASSERT_GE(game->tweens->count(), 2u);
    EXPECT_EQ(text.rfind(line("delays: ", Const::delays->count(), game->delays->count()), 0), 0u) << text;
    // The leading line break ties the match to the start of a line.
    EXPECT_NE(text.find(line("\nenterFrames: ", Const::enterFrames->count(), game->enterFrames->count())),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(line("\ntweens: ", Const::tweens->count(), game->tweens->count())), std::string::npos)
        << text;
}

// The tangent of half the angle grows in step with the height: about 0.461 at 1136 and 0.577 at
// 1422, both factors near 1.25. The visible scene thus keeps its scale on taller layouts.
TEST_F(MainTest, FieldOfViewFollowsTheLayoutHeight) {
    EXPECT_NEAR(Main::fieldOfView(640, 1136), 49.5, 0.1);
    EXPECT_NEAR(Main::fieldOfView(640, 1422), 60.0, 0.2);
}

// Three single frames cover the cases: no callback, a callback on an active node, and the same
// callback on an inactive one. Only the middle frame may count.
TEST_F(MainTest, UpdaterRunsOnlyOnALiveNodeAndOnlyWithACallback) {
    auto root = Node::create("r");
    Scene::current().addRoot(root);
    auto* u = root->addComponent<Updater>();
    frames(1);  // no callback set: nothing happens
    int calls = 0;
    u->onUpdate = [&] { ++calls; };
    frames(1);
    // The callback stays set, so the unchanged count is due to the inactive node alone.
    root->setActive(false);
    frames(1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
