// The game's start-up with the Java test host: the bridge on "Sdk" is wired by
// the shell, and a login or rewarded video waits for the host's answer, which
// the host sends from a thread of its own a while later.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <filesystem>

#include <unistd.h>

#include "app/const.h"
#include "app/game_session.h"
#include "app/main.h"
#include "platform/physics/physics.h"
#include "platform/scene/canvas.h"
#include "platform/scene/scene.h"
#include "platform/store/prefs.h"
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
    Scene::current().clear();
    Frame::reset();
    platform::host::HostMessages::attachToFrame();  // as the JVM's start did
    Const::reset();
    const auto saves = std::filesystem::temp_directory_path() / ("sg-startup-flow-" + std::to_string(::getpid()));
    CommandLine options;
    options.engine.headless = true;
    options.assetsDir = SG_BUILD_ASSETS_DIR;
    options.dataDir = saves.string();
    auto session = std::make_unique<GameSession>(options);
    ASSERT_TRUE(session->start()) << session->error();
    session->run(1);  // start-up

    ASSERT_NE(Const::sdk, nullptr);
    EXPECT_EQ(test_jvm::calls(*host),
              (std::vector<std::string>{"initPlugin(Sdk)",
                                        R"(calledFromMirra(9|{"bannerId":"e1c3732a9a02d3","insertId":"dc46ebcd1555a5","rewardId":"c07b2bdd4486e9"}))"}));

    // The loading page asks for the login once its bar has filled.
    session->run(40);
    EXPECT_EQ(test_jvm::calls(*host).back(), "calledFromMirra(0|login)");
    // A login waits for the host's answer.
    host->callVoid("answerLater", {"0", R"({"type":0,"param":"player-1"})", "80"});
    std::string login;
    Const::sdk->mirrasdk->login([&](const std::string& json) { login = json; });
    session->run(3);
    EXPECT_EQ(login, "") << "no menu before the host has answered";
    ASSERT_TRUE(runFramesUntil([&] { return !login.empty(); }));
    EXPECT_EQ(login, "player-1");

    // A rewarded video pays only once the host reports it watched.
    host->callVoid("answerLater", {"12", R"({"type":12,"rewardAdClose":"watched"})", "80"});
    int coins = 0;
    Const::sdk->mirrasdk->showRewardAd("111", [&](const std::string&) { coins += 123; });
    session->run(3);
    EXPECT_EQ(coins, 0);
    ASSERT_TRUE(runFramesUntil([&] { return coins > 0; }));
    EXPECT_EQ(coins, 123);
    EXPECT_EQ(test_jvm::vmOutput().find("WARNING"), std::string::npos) << test_jvm::vmOutput();

    session.reset();
    Frame::reset();
    Const::reset();
    platform::Physics::reset();
    platform::Prefs::close();
    std::filesystem::remove_all(saves);
}
