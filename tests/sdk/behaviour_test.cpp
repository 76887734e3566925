/*
 * Checks how the bridge component turns host messages into callbacks and device keys into host
 * requests, with no JVM involved. Messages go in directly through callFormDevice, or by object
 * name through the HostMessages queue, which a frame empties. What comes out is gathered in two
 * lists: the fixture's effects, written by callbacks and listener, and the recording facade's
 * requests. Scene, frame loop, message queue, keys and log sink are global, so the fixture resets
 * them around its tests. The last tests cover program exit and the choice of facade when no host
 * runs.
 */
#include "sdk/nubo_mirra_sdk_behavior.h"

#include <gtest/gtest.h>

#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/host/host_messages.h"
#include "platform/scene/scene.h"
#include "platform/input/keys.h"
#include "sdk/nubo_mirra_sdk_null.h"
#include "sdk/sdk_variant.h"
#include "tests/sdk/host_answers.h"
#include "tests/sdk/recording_sdk.h"
#include "tests/sdk/sdk_recorders.h"

using platform::Frame;
using platform::Log;
using platform::LogLevel;
using platform::Node;
using platform::Scene;
using platform::host::HostMessages;

namespace {

struct BehaviourTest : ::testing::Test {
    // The listener and the recorded callbacks write here by reference, so the list has to outlive
    // the component that holds them; TearDown clears the scene while the fixture still exists.
    Effects effects;
    std::vector<std::pair<LogLevel, std::string>> logs;
    NuboMirraSdkBehavior* sdk = nullptr;
    // Borrowed: the component owns the facade and the scene holds the component, so both pointers
    // are stale once the scene is cleared.
    RecordingSdk* facade = nullptr;

    void SetUp() override {
        Scene::current().clear();
        Frame::reset();
        HostMessages::reset();
        platform::Keys::reset();
        Log::setSink([this](LogLevel level, std::string_view m) { logs.emplace_back(level, std::string(m)); });
        auto root = Node::create("GameObject");
        Scene::current().addRoot(root);
        auto owned = std::make_unique<RecordingSdk>();
        // Taken before the move, which leaves owned empty.
        facade = owned.get();
        sdk = root->addComponent<NuboMirraSdkBehavior>(std::move(owned));
        sdk->callback = std::make_unique<RecordingListener>(effects);
    }
    void TearDown() override {
        // The sink captures this fixture, so it is removed before the fixture goes away.
        Log::setSink(nullptr);
        HostMessages::reset();
        Frame::reset();
        Scene::current().clear();
    }
    // Level and whole text must both match; a message that merely contains the text does not
    // count.
    bool logged(LogLevel level, const std::string& text) const {
        for (const auto& [l, m] : logs)
            if (l == level && m == text) return true;
        return false;
    }
};

}  // namespace

TEST_F(BehaviourTest, EveryHostMessageHasExactlyItsEffect) {
    for (const HostAnswer& a : hostAnswers()) {
        facade->login(recordLogin(effects));
        facade->showRewardAd("111", recordReward(effects));
        // Drops what the two set-up requests may have caused, so the comparison sees the message's
        // effect alone.
        effects.clear();
        logs.clear();
        sdk->callFormDevice(a.message);
        EXPECT_EQ(effects, a.effects) << a.message;
        EXPECT_TRUE(logged(LogLevel::Warning, "callFormDevice ++++++++++++ ")) << a.message;
        // The facade is only asked by the game, never by a host message.
        EXPECT_EQ(facade->requests, (std::vector<std::string>{"login", "showRewardAd(111)"})) << a.message;
        // Without this the second answer would find four requests in the list instead of its own
        // two.
        facade->requests.clear();
    }
}

// The first message is a proper object that lacks the field its type needs; the second is valid
// JSON of the wrong kind. Each gets its own reason in the log.
TEST_F(BehaviourTest, AMalformedMessageSaysWhyItWasIgnored) {
    sdk->callFormDevice(R"({"type":0})");
    sdk->callFormDevice("[1]");
    EXPECT_TRUE(logged(LogLevel::Warning, R"(host message of type 0 ignored: no "param")"));
    EXPECT_TRUE(logged(LogLevel::Warning, "host message ignored: not a JSON object"));
}

TEST_F(BehaviourTest, AnswersWithoutAWaitingCallbackDoNothing) {
    sdk->callFormDevice(R"({"type":0,"param":"abc"})");
    sdk->callFormDevice(R"({"type":12,"rewardAdClose":"abc"})");
    // With the listener gone too, the share, key and start-up messages have nobody to tell and
    // must still be harmless.
    sdk->callback.reset();
    sdk->callFormDevice(R"({"type":4,"shareResult":"ok"})");
    sdk->callFormDevice(R"({"type":8,"key":0,"eventId":"e"})");
    sdk->initPlugin("x");
    EXPECT_TRUE(effects.empty());
}

// Answering does not use up the callback. One request therefore yields "first" and "second", and
// "third" goes to the callback of the later request, not to both.
TEST_F(BehaviourTest, AStoredCallbackAnswersAgainUntilANewRequestReplacesIt) {
    facade->showRewardAd("111", recordReward(effects));
    sdk->callFormDevice(R"({"type":12,"rewardAdClose":"first"})");
    sdk->callFormDevice(R"({"type":12,"rewardAdClose":"second"})");
    facade->showRewardAd("111", [this](const std::string& j) { effects.push_back("new(" + j + ")"); });
    sdk->callFormDevice(R"({"type":12,"rewardAdClose":"third"})");
    EXPECT_EQ(effects, (Effects{"reward(first)", "reward(second)", "new(third)"}));
}

TEST_F(BehaviourTest, ACallbackMayAskAgainWhileItRuns) {
    // The answer replaces the stored callback, which is still running.
    std::string big(1000, 'x');
    // The lambda uses its captures after login() has overwritten the stored callback, so the
    // component must run something that survives the overwrite. The long string keeps part of the
    // capture on the heap, where a use after destruction is easier to catch; substr(0, 0) adds
    // nothing to the effect.
    facade->login([this, big](const std::string& json) {
        facade->login(recordLogin(effects));
        effects.push_back("first(" + json + ")" + big.substr(0, 0));
    });
    sdk->callFormDevice(R"({"type":0,"param":"a"})");
    // The first answer ran the lambda, which stored the plain recorder, so "b" arrives as
    // login(b).
    sdk->callFormDevice(R"({"type":0,"param":"b"})");
    EXPECT_EQ(effects, (Effects{"first(a)", "login(b)"}));
}

TEST_F(BehaviourTest, HostMessagesReachTheBehaviourByTheNameItWasGiven) {
    // Renames the node and passes the name on to the facade's initClass; the posts below find the
    // component by that name.
    sdk->setName("Sdk");
    EXPECT_EQ(sdk->node()->name(), "Sdk");
    EXPECT_EQ(facade->requests, (std::vector<std::string>{"initClass(Sdk)"}));
    facade->login(recordLogin(effects));
    HostMessages::attachToFrame();
    HostMessages::post("Sdk", "callFormDevice", R"({"type":0,"param":"abc"})");
    HostMessages::post("Sdk", "initPlugin", "plugin ready");
    HostMessages::post("Sdk", "somethingElse", "x");
    // Posting only queues: nothing runs until the next frame.
    EXPECT_TRUE(effects.empty());
    Frame::run();
    EXPECT_EQ(effects, (Effects{"login(abc)", "initPlugin(plugin ready)"}));
    EXPECT_TRUE(logged(LogLevel::Warning, "host message somethingElse dropped: \"Sdk\" has no such method"));
}

TEST_F(BehaviourTest, DeviceKeysPressedThisFrameGoToTheHostInOrder) {
    using platform::Key;
    using platform::Keys;
    Frame::add(platform::FramePhase::UiEvents, "keys", &Keys::deliver);  // as the engine does
    Frame::run();  // starts the behaviour
    // Drops whatever the starting frame asked or logged, since both lists are compared whole
    // below.
    facade->requests.clear();
    logs.clear();
    Keys::press(Key::Home);
    Keys::press(Key::Back);
    Keys::press(Key::Menu);
    Frame::run();
    // Pressed as Home, Back, Menu but reported as 0, 1, 2: the order is the component's fixed one
    // of back, menu, home, not that of the presses.
    EXPECT_EQ(facade->requests,
              (std::vector<std::string>{"getKeyDownEventId(0)", "getKeyDownEventId(1)", "getKeyDownEventId(2)"}));
    EXPECT_EQ(logs, (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::Info, " Back Key GetKeyDown"},
                                                                  {LogLevel::Info, " Menu Key GetKeyDown"},
                                                                  {LogLevel::Info, " Home Key GetKeyDown"}}));
    // A press counts for its own frame only.
    facade->requests.clear();
    Frame::run();
    EXPECT_TRUE(facade->requests.empty());
    Keys::press(Key::Back);
    Frame::run();
    EXPECT_EQ(facade->requests, (std::vector<std::string>{"getKeyDownEventId(0)"}));
    // A destroyed behaviour listens no more (its listener would write into freed
    // memory, which the sanitizer build reports).
    sdk->node()->destroy();
    Keys::press(Key::Back);
    Frame::run();
}

// The block runs in a child process that must end with status 0; a crash while the statics are
// destroyed after std::exit would end it differently and fail the test.
TEST(BehaviourExitTest, TheBridgeMayStillBeInTheSceneWhenTheProgramExits) {
    // There is no shutdown step: the scene, and the behaviour listening to the
    // device keys, go down with the program's statics.
    EXPECT_EXIT(
        {
            {
                auto root = Node::create("Sdk");
                Scene::current().addRoot(root);
                root->addComponent<NuboMirraSdkBehavior>(std::make_unique<NuboMirraSdkNull>());
            }  // the scene holds the only reference
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SdkVariantTest, WithoutAHostTheVariantWithoutAHostAnswersAtOnce) {
    std::unique_ptr<MirraSdk> sdk = SdkVariant::create();
    ASSERT_TRUE(dynamic_cast<NuboMirraSdkNull*>(sdk.get())) << "no JVM runs in this process";
    Effects effects;
    sdk->login(recordLogin(effects));
    sdk->showRewardAd("111", recordReward(effects));
    sdk->showRewardAd("111", recordReward(effects));
    // This facade calls back inside the request itself, with 111 for a login and 222 for a video,
    // so no frame has to run.
    EXPECT_EQ(effects, (Effects{"login(111)", "reward(222)", "reward(222)"}));
    // The callbacks stay stored, for a host message that might still come.
    ASSERT_TRUE(sdk->myLoginCallbackDelegate);
    ASSERT_TRUE(sdk->myMirraRewardAdCallbackDelegate);
    EXPECT_EQ(sdk->getDeviceFreeMemory(), 0);
    EXPECT_EQ(sdk->getAppCurrectMemory(), 0);
}

// A failed start must give a reason and leave the choice of facade as it was: create() still
// returns the one that needs no host.
TEST(SdkVariantTest, AHostCannotStartWithABadClassPath) {
    std::string error;
    EXPECT_FALSE(SdkVariant::startHost("/no/such/dir", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(dynamic_cast<NuboMirraSdkNull*>(SdkVariant::create().get()));
}
