// The Android facade and the host's answers, against the Java test host on a
// real JVM.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "sdk/android/nubo_mirra_sdk_android.h"
#include "sdk/nubo_mirra_sdk_behavior.h"
#include "sdk/sdk_variant.h"
#include "tests/host/jvm/test_jvm.h"
#include "tests/sdk/host_answers.h"
#include "tests/sdk/sdk_recorders.h"

using platform::Frame;
using platform::Log;
using platform::LogLevel;
using platform::Node;
using platform::Scene;
using platform::host::HostMessages;
using Calls = std::vector<std::string>;

namespace {

// Runs the real Android facade against a Java class that records what it is asked. Requests are
// read back with takeCalls; answers wait in the message queue until a test runs a frame.
struct AndroidSdkTest : ::testing::Test {
    Effects effects;
    std::vector<std::pair<LogLevel, std::string>> logs;
    std::shared_ptr<platform::host::JavaClass> host;
    NuboMirraSdkBehavior* sdk = nullptr;
    // Borrowed from the component, which owns it; stale after the scene is cleared.
    MirraSdk* facade = nullptr;
    Calls startUpCalls;

    void SetUp() override {
        Scene::current().clear();
        Frame::reset();
        HostMessages::reset();
        // The JVM has to be up before the component is added below, because the component picks
        // its facade by whether a host is there.
        host = test_jvm::host();
        // A failure here skips the test body, but GoogleTest still runs TearDown.
        ASSERT_TRUE(host);
        // Comes after Frame::reset, which starts the loop afresh; without it queued messages would
        // not be delivered by Frame::run.
        HostMessages::attachToFrame();
        Log::setSink([this](LogLevel level, std::string_view m) { logs.emplace_back(level, std::string(m)); });
        auto root = Node::create("GameObject");
        Scene::current().addRoot(root);
        sdk = root->addComponent<NuboMirraSdkBehavior>();  // the facade of a run with a host
        facade = sdk->mirrasdk.get();
        // Sets off the plug-in's start-up: the host is told the object's name, "Sdk", to which it
        // addresses its messages.
        sdk->setName("Sdk");
        sdk->callback = std::make_unique<RecordingListener>(effects);
        // Takes the start-up calls out of the host's record, so a test's first takeCalls shows its
        // own requests alone.
        startUpCalls = takeCalls();
    }
    void TearDown() override {
        // A warning printed by the VM fails the test even when its own checks passed; the whole
        // output is shown with the failure.
        EXPECT_EQ(test_jvm::vmOutput().find("WARNING"), std::string::npos) << test_jvm::vmOutput();
        Log::setSink(nullptr);
        HostMessages::reset();
        Frame::reset();
        Scene::current().clear();
    }
    // Reads the record and empties it. The host's "reset" also lifts failures arranged with
    // "fail", so a test that needs those must not call this in between.
    Calls takeCalls() {
        Calls c = test_jvm::calls(*host);
        host->callVoid("reset");
        return c;
    }
    // Runs frames until the effect shows or a few seconds have passed.
    bool runFramesUntil(size_t effectCount) {
        // The steady clock keeps the limit at five seconds even if the system time is changed
        // meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (effects.size() < effectCount && std::chrono::steady_clock::now() < end) {
            Frame::run();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // True also when more effects came than were asked for, so callers compare the exact list
        // afterwards.
        return effects.size() >= effectCount;
    }
};

}  // namespace

TEST_F(AndroidSdkTest, StartUpFindsThePluginAndNamesTheObjectForItsMessages) {
    // Has to be an ASSERT: the static_cast on the next line relies on it.
    ASSERT_TRUE(dynamic_cast<NuboMirraSdkAndroid*>(facade));
    EXPECT_TRUE(static_cast<NuboMirraSdkAndroid*>(facade)->plugin);
    EXPECT_EQ(startUpCalls, Calls{"initPlugin(Sdk)"});
    // at() throws on an empty log, which fails the test instead of reading past the end.
    EXPECT_EQ(logs.at(0), std::make_pair(LogLevel::Info, std::string("initClass = Sdk")));
    facade->initAd("A", "B", "C");
    EXPECT_EQ(takeCalls(), Calls{R"(calledFromMirra(9|{"bannerId":"A","insertId":"B","rewardId":"C"}))"});
}

TEST_F(AndroidSdkTest, EveryRequestSendsItsTypeAndPayload) {
    struct Case {
        const char* what;
        std::function<void(MirraSdk&)> request;
        std::string call;
    };
    // Login and video need a callback, but only the request is looked at here.
    const auto none = [](const std::string&) {};
    // Single texts travel as they are, while requests of several fields become a JSON object with
    // escapes: the quotes in openUrl stay bare, those in produceName gain a backslash. The byte FF
    // is not valid UTF-8 and arrives as the replacement character. The four-byte character in
    // share matters because JNI's modified UTF-8 encodes such characters differently from plain
    // UTF-8.
    const Case cases[] = {
        {"login", [&](MirraSdk& s) { s.login(none); }, "calledFromMirra(0|login)"},
        {"logOut", [](MirraSdk& s) { s.logOut(); }, "calledFromMirra(1|logout)"},
        {"delta",
         [](MirraSdk& s) { s.delta("o1", "6", "p1", "金币\"礼包\"", "https://cb", "2", "s1", "区1", "u1", "玩家", "sig"); },
         R"(calledFromMirra(2|{"orderId":"o1","amount":"6","produceId":"p1","produceName":"金币\"礼包\"",)"
         R"("callbackUrl":"https://cb","count":"2","serverId":"s1","serverName":"区1","userId":"u1",)"
         R"("userName":"玩家","signature":"sig"}))"},
        {"openUrl", [](MirraSdk& s) { s.openUrl("https://x.test/?a=1&b=\"q\""); },
         R"(calledFromMirra(3|https://x.test/?a=1&b="q"))"},
        {"share", [](MirraSdk& s) { s.share("三国推币机 \xF0\x9F\xAA\x99"); },
         "calledFromMirra(4|三国推币机 \xF0\x9F\xAA\x99)"},
        {"openCenter", [](MirraSdk& s) { s.openCenter("{\"a\": 1}"); }, "calledFromMirra(5|{\"a\": 1})"},
        {"exit", [](MirraSdk& s) { s.exit(""); }, "calledFromMirra(6|)"},
        {"tongji", [](MirraSdk& s) { s.tongji("g", "sv", "服", "1.2.3.4", "r", "曹操", "3", "88", "ev\\1"); },
         R"(calledFromMirra(7|{"gameId":"g","serviceId":"sv","serviceName":"服","serviceIP":"1.2.3.4",)"
         R"("roleId":"r","roleName":"曹操","roleLevel":"3","roleMoney":"88","enventId":"ev\\1"}))"},
        {"back key", [](MirraSdk& s) { s.getKeyDownEventId("0"); }, "calledFromMirra(8|0)"},
        {"menu key", [](MirraSdk& s) { s.getKeyDownEventId("1"); }, "calledFromMirra(8|1)"},
        {"home key", [](MirraSdk& s) { s.getKeyDownEventId("2"); }, "calledFromMirra(8|2)"},
        {"initAd with a broken text", [](MirraSdk& s) { s.initAd("A\xFF", "", "C"); },
         R"(calledFromMirra(9|{"bannerId":"A�","insertId":"","rewardId":"C"}))"},
        {"banner", [](MirraSdk& s) { s.showBannerAd("b"); }, "calledFromMirra(10|b)"},
        {"insert", [](MirraSdk& s) { s.showInsertAd("i"); }, "calledFromMirra(11|i)"},
        {"reward", [&](MirraSdk& s) { s.showRewardAd("111", none); }, "calledFromMirra(12|111)"},
    };
    for (const Case& c : cases) {
        c.request(*facade);
        // Emptying the record each time ties every call to its own case and also catches a request
        // that is sent twice.
        EXPECT_EQ(takeCalls(), Calls{c.call}) << c.what;
    }
    // Both values are exact in binary, so comparing them with EXPECT_EQ needs no tolerance.
    EXPECT_EQ(facade->getDeviceFreeMemory(), 2048.5);
    EXPECT_EQ(facade->getAppCurrectMemory(), 96.25);
    // The memory queries go to Java methods of their own, not through calledFromMirra.
    EXPECT_EQ(takeCalls(), (Calls{"GetFreeMemory()", "GetAppCurrectMemory()"}));
}

TEST_F(AndroidSdkTest, WithoutThePluginRequestsAreDroppedAndNothingAnswers) {
    NuboMirraSdkAndroid alone;  // initClass has not found the plug-in
    takeCalls();
    // The host stands ready to answer a login, so silence afterwards shows that the request did
    // not reach it.
    host->callVoid("answer", {"0", R"({"type":0,"param":"abc"})"});
    alone.login(recordLogin(effects));
    alone.showRewardAd("111", recordReward(effects));
    alone.initAd("A", "B", "C");
    alone.delta("", "", "", "", "", "", "", "", "", "", "");
    alone.tongji("", "", "", "", "", "", "", "", "");
    alone.getKeyDownEventId("0");
    EXPECT_EQ(alone.getDeviceFreeMemory(), 0);
    EXPECT_EQ(alone.getAppCurrectMemory(), 0);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_TRUE(alone.myLoginCallbackDelegate) << "stored all the same";
    EXPECT_TRUE(alone.myMirraRewardAdCallbackDelegate);
    // An answer would only show after a frame, so one is run before the effects are checked.
    Frame::run();
    EXPECT_TRUE(effects.empty());
}

// The failing calls end quietly, the query with 0, and the same facade works again once the host
// recovers. The reset wipes the record too, so only the second logOut is expected.
TEST_F(AndroidSdkTest, AFailingHostCallLosesOnlyThatCall) {
    host->callVoid("fail", {"calledFromMirra"});
    host->callVoid("fail", {"GetFreeMemory"});
    facade->logOut();
    EXPECT_EQ(facade->getDeviceFreeMemory(), 0);
    host->callVoid("reset");
    facade->logOut();
    EXPECT_EQ(takeCalls(), Calls{"calledFromMirra(1|logout)"});
}

TEST_F(AndroidSdkTest, EveryHostAnswerOverTheJvmHasExactlyItsEffect) {
    for (const HostAnswer& a : hostAnswers()) {
        facade->login(recordLogin(effects));
        facade->showRewardAd("111", recordReward(effects));
        // Removes the login and video requests just made, so that the last check of the loop sees
        // only what the answer itself caused.
        takeCalls();
        effects.clear();
        host->callVoid("send", {"callFormDevice", a.message});
        EXPECT_TRUE(effects.empty()) << "not on the host's call: " << a.message;
        Frame::run();
        EXPECT_EQ(effects, a.effects) << a.message;
        EXPECT_TRUE(takeCalls().empty()) << "a host message asks nothing of the host: " << a.message;
    }
}

TEST_F(AndroidSdkTest, TheLoginCallbackComesOnlyAfterTheHostAnswers) {
    host->callVoid("answerLater", {"0", R"({"type":0,"param":"abc"})", "50"});
    // A default id belongs to no thread, so the comparison below cannot pass unless the callback
    // ran.
    std::thread::id answeredOn;
    int64_t answeredInFrame = -1;
    facade->login([&](const std::string& json) {
        effects.push_back("login(" + json + ")");
        answeredOn = std::this_thread::get_id();
        answeredInFrame = platform::Time::frameCount;
    });
    EXPECT_EQ(takeCalls(), Calls{"calledFromMirra(0|login)"});
    Frame::run();
    EXPECT_TRUE(effects.empty()) << "the host has not answered yet";
    // Stops the test if no answer comes in time, since the checks below need the callback's
    // values.
    ASSERT_TRUE(runFramesUntil(1));
    EXPECT_EQ(effects, Effects{"login(abc)"});
    EXPECT_EQ(answeredOn, std::this_thread::get_id()) << "on the main thread";
    EXPECT_GT(answeredInFrame, 0);
}

TEST_F(AndroidSdkTest, ARewardedVideoPaysOnlyWhenTheHostAnswersAndForEachAnswer) {
    facade->showRewardAd("111", recordReward(effects));
    EXPECT_EQ(takeCalls(), Calls{"calledFromMirra(12|111)"});
    // Frames alone must not pay: the request by itself earns nothing, however long the game runs
    // on.
    for (int i = 0; i < 5; ++i) Frame::run();
    EXPECT_TRUE(effects.empty()) << "no answer, no pay";
    // Two answers from a thread of the host's: each pays, on the main thread, at
    // the next frame.
    EXPECT_EQ(host->callString("sendFromThread", {"callFormDevice", R"({"type":12,"rewardAdClose":"1"})"}),
              "test-host-sender");
    EXPECT_EQ(host->callString("sendFromThread", {"callFormDevice", R"({"type":12,"rewardAdClose":"2"})"}),
              "test-host-sender");
    EXPECT_TRUE(effects.empty());
    // One frame delivers both queued answers, in the order sent, and the single request pays
    // twice.
    Frame::run();
    EXPECT_EQ(effects, (Effects{"reward(1)", "reward(2)"}));
}

// The report is addressed to the initPlugin method, not to callFormDevice, and reaches the
// listener as its unchanged text.
TEST_F(AndroidSdkTest, TheHostsStartUpReportReachesTheListener) {
    host->callVoid("send", {"initPlugin", R"({"code":0})"});
    Frame::run();
    EXPECT_EQ(effects, Effects{R"(initPlugin({"code":0}))"});
}
