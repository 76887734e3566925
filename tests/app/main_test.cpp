/*
 * Builds by hand the smallest node tree that Main is run on here and drives it one
 * updateBehaviours call at a time. The first call runs Main's start, which fills the shared
 * services in Const (delays, sdk), so a test that uses them must update once before. Scene and
 * Const are global to the process, hence the fixture resets both before and after each test.
 */
#include "app/main.h"

#include <gtest/gtest.h>

#include "app/const.h"
#include "app/updater.h"
#include "platform/scene/canvas.h"
#include "platform/scene/scene.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/tweens.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "sdk/nubo_sdk_callback.h"

using platform::Node;
using platform::Scene;

namespace {
struct MainTest : ::testing::Test {
    Main* main = nullptr;
    void SetUp() override {
        Scene::current().clear();
        // A service left over from the test before would otherwise pass for one that this Main
        // made.
        Const::reset();
        auto canvas = Node::createUI("Canvas", nullptr);
        Scene::current().addRoot(canvas);
        auto container = Node::createUI("container", canvas);
        Node::createUI("debugInfo", container);
        auto pages = Node::createUI("pages", container);
        Node::createUI("container", pages);
        Node::createUI("disable", pages);
        auto popups = Node::createUI("popups", container);
        for (const char* n : {"container1", "black", "container2", "disable"}) Node::createUI(n, popups);
        popups->find("container2")->addComponent<platform::CanvasGroup>();
        Node::createUI("moneys", Node::createUI("moneysContainer1", container));
        Node::createUI("moneysContainer2", container);
        Scene::current().addRoot(Node::create("Sdk"));
        // Added last, when the nodes and the Sdk root are already in the scene.
        main = canvas->addComponent<Main>();
    }
    void TearDown() override {
        Scene::current().clear();
        Const::reset();
    }
};
}  // namespace

TEST_F(MainTest, FrameLoopStepsDelaysThenCallbacksThenTweensWithTheFixedStep) {
    Scene::current().updateBehaviours();  // start and the first frame
    ASSERT_NE(Const::delays, nullptr);
    std::vector<std::string> order;
    auto n = Node::create("n");
    Const::delays->delay([&] { order.push_back("delay"); });
    Const::enterFrames->add([&] { order.push_back("frame"); });
    // The 0 lets the tween finish within the single update below, so all three callbacks land in
    // `order`.
    Const::tweens->to(n, 0, "x", 1, [&] { order.push_back("tween"); });
    Scene::current().updateBehaviours();
    EXPECT_EQ(order, (std::vector<std::string>{"delay", "frame", "tween"}));
    EXPECT_FALSE(main->container->find("debugInfo")->activeSelf());
    // The delay and the tween have ended and count 0 again, while the frame callback stays
    // registered and counts 1.
    EXPECT_EQ(main->lastDebugText(),
              "delays: 0 0\nenterFrames: 1 0\ntweens: 0 0\nScreenSize check: 0\nwid: 0 hei: 0swid: 0 shei: 0\n");
}

TEST_F(MainTest, StorageKeyAndFieldOfView) {
    EXPECT_EQ(Const::storageKey(), "vemo_UserStorage20220304184848");
    // Both angles keep the same width in view: the tangent of half the angle grows with the
    // height, tan(30) / tan(24.75) being about 1.25, as is 1422 / 1136.
    EXPECT_NEAR(Main::fieldOfView(640, 1136), 49.5, 0.1);
    EXPECT_NEAR(Main::fieldOfView(640, 1422), 60.0, 0.2);
}

TEST_F(MainTest, UpdaterRunsOnlyOnALiveNode) {
    auto root = Node::create("r");
    Scene::current().addRoot(root);
    auto* u = root->addComponent<Updater>();
    Scene::current().updateBehaviours();  // no callback set: nothing happens
    int calls = 0;
    u->onUpdate = [&] { ++calls; };
    Scene::current().updateBehaviours();
    root->setActive(false);
    Scene::current().updateBehaviours();
    // One call from the update with the callback set and the node active; the update after
    // setActive(false) adds none.
    EXPECT_EQ(calls, 1);
}

TEST_F(MainTest, StartPutsTheSdkBridgeOnTheSdkNode) {
    Scene::current().updateBehaviours();
    ASSERT_NE(Const::sdk, nullptr);
    EXPECT_EQ(Const::sdk->node(), Scene::current().findRoot("Sdk").get());
    EXPECT_TRUE(dynamic_cast<NuboSdkCallback*>(Const::sdk->callback.get()));
    // Without a host the login answers at once.
    std::string answer;
    // The answer is compared right after the call, so the callback has to run before login
    // returns.
    Const::sdk->mirrasdk->login([&](const std::string& json) { answer = json; });
    EXPECT_EQ(answer, "111");
}
