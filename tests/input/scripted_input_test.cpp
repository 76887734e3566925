/*
 * Plays scripted presses, clicks, drags and keys, scheduled by frame number and aimed at node
 * paths, and checks what reaches the handlers. A script is either attached to the frame loop or
 * stepped by hand; in both cases the queued input reaches nodes only when the event system
 * processes it. The last test covers the key queue alone, without a scene.
 */
#include "platform/input/scripted_input.h"

#include "input_fixture.h"
#include "platform/core/log.h"

using namespace testing_input;

namespace {

using ScriptedInputTest = UiTest;

TEST_F(ScriptedInputTest, FeedsPressesClicksAndKeysAtTheirFramesThroughTheEventSystem) {
    auto button = box("ok", canvas, 100, -200);
    button->addComponent<Recorder>(&log);
    std::vector<std::string> keys;
    Keys::on([&](Key k) { keys.emplace_back(keyName(k)); });
    Frame::add(FramePhase::UiEvents, "ui", [] {
        EventSystem::current().process(Scene::current());
        Keys::deliver();
    });
    ScriptedInput script;
    script.down(1, "Canvas/ok").up(3, "Canvas/ok").click(4, "Canvas/ok").key(2, Key::Back).key(2, Key::Home);
    script.attach();
    std::vector<std::string> perFrame;
    for (int f = 0; f < 6; ++f) {
        log.clear();
        Frame::run();
        // Frames count from 0, so entry 1 holds the down scheduled for frame 1. It arrives within
        // that same frame, which means the script feeds its input before the UiEvents callback
        // runs.
        perFrame.push_back(log);
    }
    EXPECT_EQ(perFrame, (std::vector<std::string>{"", "down:ok", "", "up:ok click:ok",
                                                  "down:ok up:ok click:ok", ""}));
    EXPECT_EQ(keys, (std::vector<std::string>{"back", "home"}));
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(script.errors().empty());
}

TEST_F(ScriptedInputTest, GoesThroughBlockersLikeAFinger) {
    auto button = box("ok", canvas, 0, 0);
    button->addComponent<Recorder>(&log);
    box("disable", canvas, 0, 0, 540, 960);  // full-screen blocker over the button
    ScriptedInput script;
    // The path only supplies the point to click. What receives the click is decided by the hit
    // test, and there the cover wins.
    script.click(0, "Canvas/ok");
    script.step();
    EventSystem::current().process(Scene::current());
    EXPECT_EQ(log, "");
}

TEST_F(ScriptedInputTest, AMissingOrHiddenNodeIsReportedNotFed) {
    auto hidden = box("hidden", canvas, 0, 0);
    hidden->setActive(false);
    ScriptedInput script;
    // Three ways to fail: no such child, an inactive node and no such root.
    script.click(0, "Canvas/nothing").click(0, "Canvas/hidden").click(0, "NoRoot/x");
    auto old = Log::setSink([](LogLevel, std::string_view) {});
    script.step();
    Log::setSink(old);
    // Fatal on a mismatch, because the next line indexes the list.
    ASSERT_EQ(script.errors().size(), 6u);  // down and up of each
    EXPECT_NE(script.errors()[0].find("\"Canvas/nothing\""), std::string::npos);
    EXPECT_FALSE(EventSystem::current().isPressed(0));
}

TEST_F(ScriptedInputTest, DragMovesFromTheNodeCentreAndCancelsTheClick) {
    auto list = box("list", canvas, 0, 0, 400, 400);
    list->addComponent<Recorder>(&log);
    Frame::add(FramePhase::UiEvents, "ui", [] { EventSystem::current().process(Scene::current()); });
    ScriptedInput script;
    script.drag(0, "Canvas/list", {0, 60}, 3);
    script.attach();
    for (int f = 0; f < 5; ++f) Frame::run();
    // Three moves give three drags, the first also the begin. The release, 60 above the centre, is
    // still over the 400-high list, so only the drag explains the missing click.
    EXPECT_EQ(log, "down:list begin:list drag:list drag:list drag:list up:list end:list");
}

TEST(Keys, ListenersHearEachPressOnceInOrderAndCanLeave) {
    // No fixture resets the shared key state here, so the test does it at both ends. The second
    // listener is never removed by hand and refers to a local string.
    Keys::reset();
    std::string heard;
    const int a = Keys::on([&](Key k) { heard += "a:" + std::string(keyName(k)) + " "; });
    Keys::on([&](Key k) { heard += "b:" + std::string(keyName(k)) + " "; });
    Keys::press(Key::Menu);
    Keys::deliver();
    Keys::deliver();  // nothing queued: nothing heard
    Keys::off(a);
    Keys::press(Key::Back);
    Keys::deliver();
    EXPECT_EQ(heard, "a:menu b:menu b:back ");
    Keys::reset();
}

}  // namespace
