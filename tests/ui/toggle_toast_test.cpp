/*
 * Drives a two-state switch and a toast through headless frames and checks what is visible after
 * exact frame counts. Time comes from WidgetTest's clock, which moves 1/60 s a frame, so the
 * counts in frames() are durations in disguise. ToastTest builds its node, CanvasGroup and text
 * child with a fixture font before it makes the Toast, and undoes this in reverse order. The
 * switch tests click through scripted input or call click() directly.
 */
#include "platform/input/scripted_input.h"
#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"
#include "tests/ui/widget_fixture.h"
#include "text/txt.h"
#include "ui/toast.h"
#include "ui/toggle2.h"

using platform::NodePtr;

TEST_F(WidgetTest, ASwitchStartsOnAndFlipsOnClick) {
    NodePtr sw = box("music", canvas, {100, 50});
    NodePtr on = platform::Node::createUI("_on", sw), off = platform::Node::createUI("_off", sw);
    std::vector<bool> seen;
    // The callback needs the switch that is still being built, so it reads through t, which is set
    // before any frame can deliver a click.
    Toggle2* t = nullptr;
    Toggle2 music(sw, [&] { seen.push_back(t->toggle()); });
    t = &music;
    EXPECT_TRUE(music.toggle());
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    platform::ScriptedInput input;
    // The first frames(4) covers the click at 2 only; the second run covers the one at 6. The
    // callback sees the state after the flip, hence false and then true.
    input.click(2, "Canvas/music").click(6, "Canvas/music");
    input.attach();
    frames(4);
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    EXPECT_TRUE(clickSounding());
    frames(4);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    music.toggle(false);
    EXPECT_FALSE(music.toggle());
    EXPECT_EQ(seen.size(), 2u);  // setting the state is not a flip
}

// The box has neither an "_on" nor an "_off" child and the callback is null, so a click must
// change nothing that toggle() reports.
TEST_F(WidgetTest, ASwitchWithoutItsOnChildReportsOff) {
    NodePtr sw = box("sound", canvas, {100, 50});
    Toggle2 sound(sw, nullptr);
    EXPECT_FALSE(sound.toggle());
    sound.click();
    EXPECT_FALSE(sound.toggle());
}

namespace {
struct ToastTest : WidgetTest {
    std::filesystem::path previous;
    NodePtr node;
    std::unique_ptr<Toast> toast;
    void SetUp() override {
        WidgetTest::SetUp();
        previous = platform::AssetsDir::get();
        platform::AssetsDir::set(SG_TEXT_FIXTURES);
        platform::Assets::clear();
        auto font = platform::Assets::font("fixture");
        node = box("toast", canvas, {120, 40});
        node->addComponent<platform::CanvasGroup>();
        NodePtr txtNode = platform::Node::createUI("txt", node);
        auto* txt = txtNode->addComponent<Txt>();
        txt->fntAsset(font->fnt);
        txt->sprite(font->sprite);
        toast = std::make_unique<Toast>(node);
    }
    void TearDown() override {
        // The toast goes first, while the engine and the Const pointers that WidgetTest::TearDown
        // takes away still exist.
        toast.reset();
        platform::Assets::clear();
        platform::AssetsDir::set(previous);
        WidgetTest::TearDown();
    }
    float alpha() const { return toast->container->alpha; }
    float y() const { return node->localPosition().y; }
};
}  // namespace

TEST_F(ToastTest, AMessageShowsForOneSecond) {
    EXPECT_FALSE(node->activeSelf());
    toast->show("abc");
    EXPECT_TRUE(node->activeSelf());
    EXPECT_EQ(alpha(), 0.f);
    EXPECT_EQ(y(), -50.f);
    frames(12);  // 0.2 s: fully visible
    EXPECT_EQ(alpha(), 1.f);
    frames(24);  // 0.6 s
    EXPECT_EQ(alpha(), 1.f);
    EXPECT_GT(y(), 0.f);
    // 12 + 24 + 14 = 50 frames, about 0.83 s; the 12 below make 62, about 1.03 s.
    frames(14);  // past 0.8 s: fading
    EXPECT_LT(alpha(), 1.f);
    EXPECT_GT(alpha(), 0.f);
    frames(12);  // just past 1 s
    EXPECT_EQ(alpha(), 0.f);
    EXPECT_EQ(y(), 50.f);
    EXPECT_FALSE(node->activeSelf());
}

TEST_F(ToastTest, ASecondMessageRestartsTheWholeSequence) {
    toast->show("a");
    frames(30);
    toast->show("b");
    EXPECT_EQ(alpha(), 0.f);
    EXPECT_EQ(y(), -50.f);
    // 30 + 45 = 75 frames, or 1.25 s, have passed since the first message, so an uncancelled first
    // sequence would have hidden the node by now.
    frames(45);  // 0.75 s after the second: still shown, the first's fade never runs
    EXPECT_TRUE(node->activeSelf());
    EXPECT_EQ(alpha(), 1.f);
    frames(20);
    EXPECT_FALSE(node->activeSelf());
}

TEST_F(ToastTest, TheBackgroundFitsTheTextButNeverShrinks) {
    toast->show("a");
    EXPECT_EQ(node->size(), (platform::Vec2{120, 40}));
    // The floor is the starting 120 by 40, not the last size: the third message brings the width
    // back from 160 to 120. The expected sizes add 40 to the text's width and 10 to its height, so
    // a height of 12 gives 22 and stays at 40.
    toast->show("abcabcabcabc");  // 120 wide, 12 high
    EXPECT_EQ(node->size(), (platform::Vec2{160, 40}));
    toast->show("a\nb\nc\nd");  // 48 high
    EXPECT_EQ(node->size(), (platform::Vec2{120, 58}));
}
