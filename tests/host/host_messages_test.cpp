/*
 * Checks the queue that carries messages from the host into the scene. Posting only stores a
 * message, from whatever thread; delivering hands the stored ones to components on the addressed
 * object, and a component takes a message by returning true. The fixture puts a recording receiver
 * on a root node called Sdk and gathers log lines above Info, so a test can see both what arrived
 * and what was complained about. Scene, frame steps, queue and log sink are shared by the whole
 * process, which is why they are reset before and after each test.
 */
#include "platform/host/host_messages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/scene/scene.h"

using platform::Frame;
using platform::Log;
using platform::LogLevel;
using platform::Node;
using platform::Scene;
using platform::host::HostMessages;

namespace {

// Turns down methods other than the accepted one without recording them, so several receivers can
// sit on one node and show which of them took a message.
struct Receiver : platform::Component, platform::host::HostMessageReceiver {
    std::string accepts = "callFormDevice";
    std::vector<std::string> got;
    std::function<void(const std::string&)> onMessage;
    bool receiveHostMessage(std::string_view method, const std::string& text) override {
        if (method != accepts) return false;
        // Recorded before the hook runs, so a message whose hook throws is still seen as received.
        got.push_back(text);
        if (onMessage) onMessage(text);
        return true;
    }
};

struct HostMessagesTest : ::testing::Test {
    std::vector<std::string> warnings;
    // Owned by the node in the scene; it is valid only until the scene is cleared.
    Receiver* sdk = nullptr;
    void SetUp() override {
        Scene::current().clear();
        Frame::reset();
        HostMessages::reset();
        Log::setSink([this](LogLevel level, std::string_view m) {
            if (level != LogLevel::Info) warnings.emplace_back(m);
        });
        auto root = Node::create("Sdk");
        Scene::current().addRoot(root);
        sdk = root->addComponent<Receiver>();
    }
    void TearDown() override {
        // The sink captures the fixture, so it has to be removed before the fixture goes away.
        Log::setSink(nullptr);
        HostMessages::reset();
        Frame::reset();
        Scene::current().clear();
    }
};

}  // namespace

// Posting must not call the receiver itself; the message stays pending until somebody delivers.
TEST_F(HostMessagesTest, MessagesWaitForDeliveryAndArriveInOrder) {
    HostMessages::post("Sdk", "callFormDevice", "1");
    HostMessages::post("Sdk", "callFormDevice", "2");
    EXPECT_TRUE(sdk->got.empty());
    EXPECT_EQ(HostMessages::pending(), 2u);
    HostMessages::deliver();
    EXPECT_EQ(sdk->got, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(HostMessages::pending(), 0u);
}

TEST_F(HostMessagesTest, AddressingByRootNameOrPath) {
    auto child = Node::create("inner", Scene::current().findRoot("Sdk"));
    auto* inner = child->addComponent<Receiver>();
    // A second receiver on the same node with another method: the node's name alone does not
    // settle who gets a message.
    auto* second = Scene::current().findRoot("Sdk")->addComponent<Receiver>();
    second->accepts = "initPlugin";
    struct Case {
        const char* object;
        const char* method;
        int toSdk, toInner, toSecond, warnings;
    };
    // The numbers are the messages expected at each receiver, then the warnings. A known object
    // where nobody accepts the method costs one warning, just like an unknown root, an unknown
    // child or an empty name.
    const Case cases[] = {
        {"Sdk", "callFormDevice", 1, 0, 0, 0},
        {"Sdk", "initPlugin", 0, 0, 1, 0},
        {"Sdk/inner", "callFormDevice", 0, 1, 0, 0},
        {"Sdk", "noSuchMethod", 0, 0, 0, 1},
        {"Nope", "callFormDevice", 0, 0, 0, 1},
        {"Sdk/nope", "callFormDevice", 0, 0, 0, 1},
        {"", "callFormDevice", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // The receivers live through the whole table, so each case starts by forgetting what the
        // one before left.
        sdk->got.clear(), inner->got.clear(), second->got.clear(), warnings.clear();
        HostMessages::post(c.object, c.method, "m");
        HostMessages::deliver();
        EXPECT_EQ(static_cast<int>(sdk->got.size()), c.toSdk) << c.object << " " << c.method;
        EXPECT_EQ(static_cast<int>(inner->got.size()), c.toInner) << c.object << " " << c.method;
        EXPECT_EQ(static_cast<int>(second->got.size()), c.toSecond) << c.object << " " << c.method;
        EXPECT_EQ(static_cast<int>(warnings.size()), c.warnings) << c.object << " " << c.method;
    }
}

// A delivery hands out only what was waiting when it began. Otherwise a receiver that answers each
// message with another could keep it from ever returning.
TEST_F(HostMessagesTest, AMessagePostedDuringDeliveryWaitsForTheNextOne) {
    sdk->onMessage = [](const std::string& text) {
        // Only the first text is answered, so the answer does not set off a further one.
        if (text == "first") HostMessages::post("Sdk", "callFormDevice", "answer");
    };
    HostMessages::post("Sdk", "callFormDevice", "first");
    HostMessages::deliver();
    EXPECT_EQ(sdk->got, (std::vector<std::string>{"first"}));
    HostMessages::deliver();
    EXPECT_EQ(sdk->got, (std::vector<std::string>{"first", "answer"}));
}

// The exception must end inside the delivery: it costs one warning carrying the exception's text,
// and the message behind it goes out in the same call.
TEST_F(HostMessagesTest, AFailingReceiverIsLoggedAndTheNextMessageStillArrives) {
    sdk->onMessage = [](const std::string& text) {
        if (text == "bad") throw std::runtime_error("broken");
    };
    HostMessages::post("Sdk", "callFormDevice", "bad");
    HostMessages::post("Sdk", "callFormDevice", "good");
    HostMessages::deliver();
    EXPECT_EQ(sdk->got, (std::vector<std::string>{"bad", "good"}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("broken"), std::string::npos);
}

TEST_F(HostMessagesTest, PostsFromManyThreadsAllArriveInEachThreadsOrder) {
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // The text carries thread and running number, so 2:17 is message 17, counted from 0,
            // of thread 2.
            for (int i = 0; i < kEach; ++i)
                HostMessages::post("Sdk", "callFormDevice", std::to_string(t) + ":" + std::to_string(i));
        });
    // The main thread delivers while the others post.
    std::vector<std::string> seen;
    // The receiver runs on the delivering thread, so its list can be read and cleared here without
    // a lock.
    while (seen.size() < size_t{kThreads * kEach}) {
        HostMessages::deliver();
        seen.insert(seen.end(), sdk->got.begin(), sdk->got.end());
        sdk->got.clear();
    }
    // Destroying a thread that was not joined would terminate the process.
    for (auto& th : threads) th.join();
    std::vector<int> next(kThreads, 0);
    for (const std::string& s : seen) {
        const int t = std::stoi(s.substr(0, s.find(':')));
        // Holds the number due next from each thread: after 2:0 the next one from thread 2 must be
        // 2:1, whatever other threads put in between.
        EXPECT_EQ(std::stoi(s.substr(s.find(':') + 1)), next[t]++) << s;
    }
}

TEST_F(HostMessagesTest, TheFrameDeliversBeforeTheBehavioursRun) {
    // Notes how much the receiver had when update ran: 1 means the delivery came earlier in the
    // same frame, 0 that it came later or not at all.
    struct Reader : platform::Behaviour {
        Receiver* receiver = nullptr;
        size_t seenInUpdate = 0;
        void update() override { seenInUpdate = receiver->got.size(); }
    };
    auto* reader = Scene::current().findRoot("Sdk")->addComponent<Reader>();
    reader->receiver = sdk;
    HostMessages::attachToFrame();
    HostMessages::post("Sdk", "callFormDevice", "m");
    Frame::run();
    EXPECT_EQ(reader->seenInUpdate, 1u);
}
