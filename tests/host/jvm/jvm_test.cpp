// The JNI layer against a real JVM with the Java test host on its class path.
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/log.h"
#include "platform/scene/scene.h"
#include "tests/host/jvm/test_jvm.h"

using platform::Frame;
using platform::Log;
using platform::LogLevel;
using platform::Node;
using platform::Scene;
using platform::host::HostMessages;
using platform::host::JavaClass;
using platform::host::Jvm;

namespace {

// Takes every method and notes the thread it is called on, so a test can tell delivery on the main
// thread from a direct call by the sender.
struct Receiver : platform::Component, platform::host::HostMessageReceiver {
    struct Got {
        std::string method, text;
        std::thread::id thread;
    };
    std::vector<Got> got;
    bool receiveHostMessage(std::string_view method, const std::string& text) override {
        got.push_back(Got{std::string(method), text, std::this_thread::get_id()});
        return true;
    }
};

struct JvmTest : ::testing::Test {
    std::vector<std::string> warnings;
    std::shared_ptr<JavaClass> host;
    void SetUp() override {
        Scene::current().clear();
        Frame::reset();
        HostMessages::reset();
        // Installed before the host is fetched, so problems while resetting it are caught as well.
        Log::setSink([this](LogLevel level, std::string_view m) {
            if (level != LogLevel::Info) warnings.emplace_back(m);
        });
        host = test_jvm::host();
        // A fatal failure here makes the test framework skip the test's body, so the tests can use
        // the host without checking it.
        ASSERT_TRUE(host);
    }
    // The VM's output is gathered for the whole process and not emptied between tests, so a
    // warning printed in one test also fails the teardown of those that follow.
    void TearDown() override {
        // The JNI checks print a warning for every misuse of JNI they notice.
        EXPECT_EQ(test_jvm::vmOutput().find("WARNING"), std::string::npos) << test_jvm::vmOutput();
        Log::setSink(nullptr);
        HostMessages::reset();
        Frame::reset();
        Scene::current().clear();
    }
};

}  // namespace

TEST(JvmStart, ChecksTheClassPathAndRunsOncePerProcess) {
    std::string error;
    // A process gets one VM, so these refusals can be tried only while no earlier test has started
    // it.
    if (!Jvm::running()) {
        EXPECT_FALSE(JavaClass::find("java.lang.String")) << "no VM yet";
        // An empty path, a missing directory, a good entry followed by a missing one, and a good
        // entry followed by an empty one after the colon: every entry has to be checked, not just
        // the first.
        const char* bad[] = {"", "/no/such/dir", SG_TEST_HOST_CLASSPATH ":/no/such.jar", SG_TEST_HOST_CLASSPATH ":"};
        for (const char* classPath : bad) {
            platform::host::JvmOptions o;
            o.classPath = classPath;
            EXPECT_FALSE(Jvm::start(o, error)) << classPath;
            EXPECT_NE(error.find("class path"), std::string::npos) << error;
            EXPECT_FALSE(Jvm::running());
        }
        platform::host::JvmOptions o;
        // The class path is good this time, so the start can only fail on the library.
        o.classPath = SG_TEST_HOST_CLASSPATH;
        o.library = "/no/such/libjvm.so";
        EXPECT_FALSE(Jvm::start(o, error));
        EXPECT_NE(error.find("/no/such/libjvm.so"), std::string::npos) << error;
    }
    // The refused starts above must not have spoiled the process for a real one.
    test_jvm::start();
    ASSERT_TRUE(Jvm::running());
    // Even a valid request is refused now, and the message has to say that a VM is already there.
    platform::host::JvmOptions again;
    again.classPath = SG_TEST_HOST_CLASSPATH;
    EXPECT_FALSE(Jvm::start(again, error));
    EXPECT_NE(error.find("already"), std::string::npos) << error;
}

TEST_F(JvmTest, AMissingClassIsNullAndLeavesTheVmUsable) {
    EXPECT_FALSE(JavaClass::find("com.nubo.mirra3d.lib.NoSuchPlugin"));
    EXPECT_TRUE(JavaClass::find("java.lang.String"));
    // JNI forbids most calls while an exception is pending, so a working call shows that the
    // failed lookup left none behind.
    EXPECT_TRUE(host->callVoid("reset"));
}

TEST_F(JvmTest, TextsCrossIntoJavaAndBackAsWellFormedText) {
    struct Case {
        const char* what;
        std::string in, out;
    };
    // JNI's own string calls use a modified UTF-8 that writes NUL as two bytes and characters
    // beyond U+FFFF as two surrogates of three bytes each; the NUL and supplementary rows would
    // come back changed if that form leaked through. In the last row FF becomes one replacement
    // and the cut-off E4 B8 another.
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "login", "login"},
        {"chinese", "三国推币机", "三国推币机"},
        {"supplementary", "\xF0\x9F\x98\x80 \xF0\xA0\x80\x80", "\xF0\x9F\x98\x80 \xF0\xA0\x80\x80"},
        {"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"json", R"({"a":"\"\\"})", R"({"a":"\"\\"})"},
        {"ill-formed utf-8", "a\xFF\xE4\xB8z", "a\xEF\xBF\xBD\xEF\xBF\xBDz"},
    };
    for (const Case& c : cases) EXPECT_EQ(host->callString("echo", {c.in}), c.out) << c.what;
    // The literal is split because a b right after BD would be read as one more hex digit of the
    // escape.
    EXPECT_EQ(host->callString("loneSurrogate"), "a\xEF\xBF\xBD" "b");
}

TEST_F(JvmTest, ExceptionsAndMissingMethodsAreLoggedAndCleared) {
    EXPECT_FALSE(host->callVoid("noSuchMethod", {"x"}));
    // A method is looked up by name and signature together, so an existing name with another
    // return type counts as missing.
    EXPECT_FALSE(host->callDouble("echo")) << "echo is not ()D";
    // Makes the host throw from the named method on its next call; arming it logs nothing itself.
    host->callVoid("fail", {"GetFreeMemory"});
    EXPECT_FALSE(host->callDouble("GetFreeMemory"));
    host->callVoid("fail", {"initPlugin"});
    EXPECT_FALSE(host->callVoid("initPlugin", {"Sdk"}));
    // One for each failing call, in order: the unknown method, echo with the wrong signature, then
    // the two that throw. That order is what the indexes below rely on.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_NE(warnings[0].find("noSuchMethod(Ljava/lang/String;)V"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[2].find("IllegalStateException"), std::string::npos) << warnings[2];
    // Nothing stays pending: the next calls work.
    EXPECT_TRUE(host->callVoid("reset"));
    // 96.25 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(host->callDouble("GetAppCurrectMemory"), 96.25);
}

TEST_F(JvmTest, MessagesFromAnyJavaThreadArriveOnTheMainThreadAtTheNextFrame) {
    auto root = Node::create("Sdk");
    Scene::current().addRoot(root);
    auto* receiver = root->addComponent<Receiver>();
    HostMessages::attachToFrame();
    // Tells the Java side which scene object its messages are for.
    ASSERT_TRUE(host->callVoid("initPlugin", {"Sdk"}));

    EXPECT_EQ(host->callString("sendFromThread", {"callFormDevice", "from a thread"}), "test-host-sender");
    EXPECT_TRUE(host->callVoid("send", {"initPlugin", "from the caller"}));
    EXPECT_TRUE(receiver->got.empty()) << "never on the sender's thread, nor at once";
    // Both posts are complete when the Java calls return, which fixes the order checked after the
    // frame.
    EXPECT_EQ(HostMessages::pending(), 2u);

    Frame::run();
    ASSERT_EQ(receiver->got.size(), 2u);
    EXPECT_EQ(receiver->got[0].method, "callFormDevice");
    EXPECT_EQ(receiver->got[0].text, "from a thread");
    EXPECT_EQ(receiver->got[0].thread, std::this_thread::get_id());
    EXPECT_EQ(receiver->got[1].method, "initPlugin");
    EXPECT_EQ(receiver->got[1].text, "from the caller");
}

TEST_F(JvmTest, NullsFromJavaAreHandled) {
    auto root = Node::create("Sdk");
    Scene::current().addRoot(root);
    auto* receiver = root->addComponent<Receiver>();
    ASSERT_TRUE(host->callVoid("initPlugin", {"Sdk"}));
    EXPECT_TRUE(host->callVoid("sendNull", {"callFormDevice"}));
    EXPECT_TRUE(host->callVoid("sendTo", {"null", "callFormDevice", "lost"}));
    HostMessages::deliver();
    // Two were sent and one arrives: the null text comes through as an empty string and does not
    // cost the message.
    ASSERT_EQ(receiver->got.size(), 1u);
    EXPECT_EQ(receiver->got[0].text, "");
    ASSERT_EQ(warnings.size(), 1u) << "the message without an object is dropped with a warning";
}

TEST_F(JvmTest, ALongRunOfCallsLeavesNoLocalReferencesBehind) {
    // The main thread never returns to Java: without a local frame per call its
    // local references would pile up (the JNI checks warn past their capacity).
    for (int i = 0; i < 20000; ++i) {
        // Asserted and not merely expected, so a broken call stops the loop at once. Whether
        // references piled up is decided in the teardown, which looks for the VM's warnings.
        ASSERT_EQ(host->callString("echo", {"x", }), "x");
        ASSERT_TRUE(host->callVoid("answer", {"99", "m"}));
    }
}
