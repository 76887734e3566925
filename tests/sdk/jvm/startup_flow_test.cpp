// The game's start-up with the Java test host: the bridge on "Sdk" is wired by
// the shell, and a login or rewarded video waits for the host's answer, which
// the host sends from a thread of its own a while later.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/const.h"
#include "app/main.h"
#include "platform/scene/canvas.h"
#include "platform/scene/scene.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "tests/host/jvm/test_jvm.h"

using platform::Frame;
using platform::Node;
using platform::Scene;

namespace {

// Runs frames until the condition holds, for at most a few seconds.
template <class Condition>
bool runFramesUntil(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
        Frame::run();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace

TEST(StartupFlowTest, LoginAndRewardedVideoWaitForTheHostsAnswers) {
    auto host = test_jvm::host();
    ASSERT_TRUE(host);
    host->callVoid("answerLater", {"0", R"({"type":0,"param":"player-1"})", "80"});
    host->callVoid("answerLater", {"12", R"({"type":12,"rewardAdClose":"watched"})", "80"});
    Scene::current().clear();
    Frame::reset();
    platform::host::HostMessages::attachToFrame();  // as the JVM's start did
    Const::reset();
    auto canvas = Node::createUI("Canvas", nullptr);
    Scene::current().addRoot(canvas);
    canvas->addComponent<platform::Canvas>();
    Node::createUI("debugInfo", Node::createUI("container", canvas));
    Scene::current().addRoot(Node::create("Sdk"));
    canvas->addComponent<Main>();
    Frame::run();  // start-up

    ASSERT_NE(Const::sdk, nullptr);
    EXPECT_EQ(test_jvm::calls(*host),
              (std::vector<std::string>{"initPlugin(Sdk)",
                                        R"(calledFromMirra(9|{"bannerId":"","insertId":"","rewardId":""}))"}));

    // The loading page asks for a login and leaves for the menu on the answer.
    std::string login;
    Const::sdk->mirrasdk->login([&](const std::string& json) { login = json; });
    for (int i = 0; i < 3; ++i) Frame::run();
    EXPECT_EQ(login, "") << "no menu before the host has answered";
    ASSERT_TRUE(runFramesUntil([&] { return !login.empty(); }));
    EXPECT_EQ(login, "player-1");

    // A rewarded video pays only once the host reports it watched.
    int coins = 0;
    Const::sdk->mirrasdk->showRewardAd("111", [&](const std::string&) { coins += 123; });
    for (int i = 0; i < 3; ++i) Frame::run();
    EXPECT_EQ(coins, 0);
    ASSERT_TRUE(runFramesUntil([&] { return coins > 0; }));
    EXPECT_EQ(coins, 123);
    EXPECT_EQ(test_jvm::vmOutput().find("WARNING"), std::string::npos) << test_jvm::vmOutput();

    Scene::current().clear();
    Frame::reset();
    Const::reset();
}
