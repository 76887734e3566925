// The engine's run loop without a window, and its command-line flags.
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/audio/audio.h"

#include "platform/core/application.h"
#include "platform/core/frame.h"
#include "platform/core/random.h"
#include "platform/core/screen.h"
#include "platform/input/event_system.h"
#include "platform/input/keys.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

// Runs the engine headless and checks how runs start, stop, pause and report, then how flags are
// parsed. The scene, the frame steps, the keys, the event system and the quit request are shared
// by the whole process, so the fixture resets them around its tests. Those tests fill an
// EngineOptions, build an Engine and call start() before run(). Frame steps and listeners write
// into locals of the test, which the expectations then read.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene::current().clear();
        Frame::reset();
        Keys::reset();
        EventSystem::current().reset();
        Application::clearQuit();
    }
    // Steps and listeners hold references to locals that are gone once the test body returns, so
    // they must not survive into another test's frames.
    void TearDown() override { SetUp(); }
};

TEST_F(EngineTest, HeadlessRunsTheFramesAskedAndReportsWhyItStopped) {
    EngineOptions o;
    o.headless = true;
    o.width = 320;
    o.height = 480;
    o.frames = 5;
    Engine engine(o);
    ASSERT_TRUE(engine.start()) << engine.error();
    EXPECT_EQ(engine.window(), nullptr);
    EXPECT_EQ(engine.renderer(), nullptr);
    EXPECT_EQ(Screen::width(), 320);
    int steps = 0;
    Frame::add(FramePhase::Behaviours, "count", [&] { ++steps; });
    std::vector<QuitReason> reasons;
    engine.onQuit([&](QuitReason r) { reasons.push_back(r); });
    // Without an argument the limit comes from o.frames, and the result counts the frames of this
    // call alone.
    EXPECT_EQ(engine.run(), 5);
    EXPECT_EQ(steps, 5);
    // A quit request from the game stops the loop after the current frame.
    Frame::add(FramePhase::Behaviours, "quit at 7", [] {
        if (Time::frameCount == 7) Application::quit();
    });
    // Frames number from 0 and go on across runs: the first run took 0 to 4, this one takes 5, 6
    // and 7, and the quit asked for in 7 ends it after 3 of the 100.
    EXPECT_EQ(engine.run(100), 3);
    EXPECT_EQ(reasons, (std::vector<QuitReason>{QuitReason::FrameLimit, QuitReason::Requested}));
    // The times add up over both runs: 5 + 3.
    EXPECT_EQ(engine.frameTimes().count(), 8);
}

TEST_F(EngineTest, HeadlessDeliversScriptedKeysAndSeedsTheRandomGenerator) {
    EngineOptions o;
    o.headless = true;
    o.seed = 42;
    Engine engine(o);
    ASSERT_TRUE(engine.start());
    // start() applies the seed, so this first draw must equal the one made after seeding by hand
    // with the same 42.
    const int first = Random::range(0, 1000000);
    Random::seed(42);
    EXPECT_EQ(Random::range(0, 1000000), first);
    std::vector<Key> keys;
    Keys::on([&](Key k) { keys.push_back(k); });
    ScriptedInput script;
    // The key is due in frame 1; the run below covers frames 0 to 2, so it must arrive exactly
    // once.
    script.key(1, Key::Menu);
    script.attach();
    engine.run(3);
    EXPECT_EQ(keys, std::vector<Key>{Key::Menu});
}

// Leaving the screen is one engine path that every backend calls (a window's
// events, a browser page's visibility): the listeners hear of it before the
// sound is held, no frame runs while away, and coming back goes on.
TEST_F(EngineTest, AnApplicationOffTheScreenRunsNoFrameAndHoldsItsSound) {
    EngineOptions o;
    o.headless = true;
    {
        Engine engine(o);
        ASSERT_TRUE(engine.start());
        int steps = 0;
        Frame::add(FramePhase::Behaviours, "count", [&] { ++steps; });
        std::vector<std::pair<bool, bool>> heard;  // (shown, sound held then)
        // Samples the sound's state inside the callback, since a check after setShown() could not
        // tell which of the two came first.
        engine.onShownChanged([&](bool shown) { heard.emplace_back(shown, Audio::paused()); });
        EXPECT_EQ(engine.run(2), 2);
        engine.setShown(false);
        engine.setShown(false);  // the same state again is nothing
        EXPECT_FALSE(engine.shown());
        EXPECT_TRUE(Audio::paused());
        // Away, the loop waits; a signal still ends it, with no frame run.
        std::thread later([] {
            // The delay gives the main thread time to register its quit listener and be waiting in
            // run() when the signal arrives.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::kill(::getpid(), SIGTERM);
        });
        std::vector<QuitReason> reasons;
        engine.onQuit([&](QuitReason r) { reasons.push_back(r); });
        EXPECT_EQ(engine.run(50), 0);
        later.join();
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(reasons, std::vector<QuitReason>{QuitReason::Signal});
        // Told before the sound was held.
        EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{false, false}}));
    }
    // The counting step refers to a variable of the block above, so it must go before another
    // engine runs frames.
    Frame::reset();
    Engine engine(o);
    ASSERT_TRUE(engine.start());
    std::vector<std::pair<bool, bool>> heard;
    engine.onShownChanged([&](bool shown) { heard.emplace_back(shown, Audio::paused()); });
    engine.setShown(false);
    engine.setShown(true);
    EXPECT_FALSE(Audio::paused());
    EXPECT_EQ(engine.run(3), 3);
    // Told of the return once the sound goes on again.
    EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}}));
}

TEST_F(EngineTest, RefusesWhatItCannotDo) {
    // A screenshot needs a picture, and a headless engine has no renderer, so start() refuses the
    // pair and run() then throws.
    EngineOptions shot;
    shot.headless = true;
    shot.screenshot = "x.png";
    Engine a(shot);
    EXPECT_FALSE(a.start());
    EXPECT_NE(a.error().find("--headless"), std::string::npos);
    EXPECT_THROW(a.run(1), std::runtime_error);

    // No display: the message tells the player what to do instead.
    const char* display = std::getenv("DISPLAY");
    // Copied because changing the environment may invalidate the pointer from getenv; the pointer
    // itself later serves only to tell whether the variable was set.
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = wayland ? wayland : "";
    unsetenv("WAYLAND_DISPLAY");
    Engine b{EngineOptions{}};
    EXPECT_FALSE(b.start());
    EXPECT_NE(b.error().find("Xvfb"), std::string::npos) << b.error();
    EXPECT_NE(b.error().find("--headless"), std::string::npos) << b.error();
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

TEST(EngineOptions, ParsesTheEngineFlagsAndRejectsBadValues) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
    };
    // The largest seed is 2^64 - 1, the top of an unsigned 64-bit number. A flag that follows
    // --screenshot is not taken as its file name.
    const Case cases[] = {
        {{"--size", "720x1280"}, true},   {{"--size", "720"}, false},       {{"--size", "0x100"}, false},
        {{"--size", "72ox1280"}, false},  {{"--size"}, false},              {{"--frames", "600"}, true},
        {{"--frames", "-1"}, false},      {{"--frames", "1e3"}, false},     {{"--seed", "18446744073709551615"}, true},
        {{"--seed", "-4"}, false},        {{"--screenshot", "a.png"}, true}, {{"--screenshot", "--headless"}, false},
        {{"--headless"}, true},
    };
    for (const Case& c : cases) {
        EngineOptions o;
        int i = 0;
        const int argc = static_cast<int>(c.args.size());
        if (c.ok) {
            EXPECT_TRUE(o.parse(argc, c.args.data(), i)) << c.args[0];
            // parse() leaves i on the last argument it used: 1 for a flag with a value, 0 for
            // --headless alone.
            EXPECT_EQ(i, argc - 1) << c.args[0];
        } else {
            EXPECT_THROW(o.parse(argc, c.args.data(), i), std::invalid_argument) << c.args[0];
        }
    }
    EngineOptions o;
    const char* args[] = {"--size", "720x1280", "--frames", "9", "--autoplay"};
    // parse() moves i over each value, so the loop sees --size at 0, --frames at 2 and --autoplay
    // at 4.
    for (int i = 0; i < 5; ++i)
        if (!o.parse(5, args, i)) {
            EXPECT_STREQ(args[i], "--autoplay");  // not the engine's: left to the game
        }
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.frames, 9);
}

}  // namespace
