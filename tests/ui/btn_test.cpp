/*
 * Drives one button through its press, release and click handlers, first by direct calls and then
 * by scripted pointer input, and checks the node's scale, the click sound and the callback count.
 * Direct calls leave raycasting out of the picture; scripted ones address the node by its path and
 * need enough frames for their events to arrive.
 */
#include "ui/btn.h"

#include "platform/input/scripted_input.h"
#include "tests/ui/widget_fixture.h"

using platform::NodePtr;

namespace {
struct BtnTest : WidgetTest {
    NodePtr node;
    std::unique_ptr<Btn> btn;
    int clicks = 0;
    void SetUp() override {
        WidgetTest::SetUp();
        node = box("ok", canvas, {120, 60});
        btn = std::make_unique<Btn>(node, [this] { ++clicks; });
    }
    void TearDown() override {
        // The button goes before the base teardown, so it does not outlive what WidgetTest set up.
        btn.reset();
        WidgetTest::TearDown();
    }
    float scale() const { return node->localScale().x; }
};
}  // namespace

TEST_F(BtnTest, PressGrowsReleaseClicksAndShrinksBackExactly) {
    btn->pointerDown();
    frames(18);  // 0.3 s
    EXPECT_FLOAT_EQ(scale(), 1.2f);
    EXPECT_FLOAT_EQ(node->localScale().y, 1.2f);
    EXPECT_FALSE(clickSounding());
    btn->pointerUp();
    btn->click();
    EXPECT_TRUE(clickSounding());
    EXPECT_EQ(clicks, 1);
    frames(6);
    EXPECT_GT(scale(), 1.f);
    EXPECT_LT(scale(), 1.2f);
    frames(6);  // 0.2 s after the release
    // An exact comparison, unlike the tolerant ones above: the shrink must land on 1 itself, or
    // repeated presses would let the size drift.
    EXPECT_EQ(scale(), 1.f);
    EXPECT_EQ(btn->tween, nullptr);
}

TEST_F(BtnTest, APressDuringTheReleaseKeepsTheRestScale) {
    node->setLocalScale({2, 2, 1});
    btn->pointerDown();
    frames(6);
    btn->pointerUp();
    frames(3);
    btn->pointerDown();  // the release is cleared; 2 stays the rest scale
    EXPECT_FLOAT_EQ(btn->scaleX0, 2.f);
    frames(18);
    // 2 * 1.2 = 2.4. Had the second press taken the partly shrunk scale as its rest, the peak
    // would be above 2.4.
    EXPECT_FLOAT_EQ(scale(), 2.4f);
    btn->pointerUp();
    frames(12);
    EXPECT_FLOAT_EQ(scale(), 2.f);
}

TEST_F(BtnTest, NotInteractableClicksWithoutFeedbackAndDisabledDoesNothing) {
    btn->interactable = false;
    btn->pointerDown();
    frames(10);
    btn->pointerUp();
    btn->click();
    EXPECT_EQ(scale(), 1.f);
    EXPECT_EQ(clickVoices(), 0);
    // The callback runs even with interactable off; only the scale and the sound are held back.
    EXPECT_EQ(clicks, 1);

    btn->interactable = true;
    btn->enabled = false;
    btn->pointerDown();
    frames(10);
    btn->pointerUp();
    btn->click();
    EXPECT_EQ(scale(), 1.f);
    EXPECT_EQ(clickVoices(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BtnTest, AClickThroughTheInputSource) {
    platform::ScriptedInput input;
    input.down(2, "Canvas/ok").up(12, "Canvas/ok");
    input.attach();
    frames(8);  // pressed at frame 2: growing
    EXPECT_GT(scale(), 1.f);
    EXPECT_EQ(clicks, 0);
    frames(5);  // released at frame 12
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(clickSounding());
    frames(20);
    EXPECT_EQ(scale(), 1.f);
    EXPECT_TRUE(input.errors().empty());

    btn->enabled = false;
    platform::ScriptedInput again;
    // Script frames are absolute, so a second script is offset from the current frameCount.
    again.click(platform::Time::frameCount + 1, "Canvas/ok");
    again.attach();
    frames(10);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scale(), 1.f);
}

TEST_F(BtnTest, ABlockerSwallowsTheClick) {
    NodePtr blocker = box("disable", canvas, {640, 1136});  // drawn after the button: on top
    platform::ScriptedInput input;
    input.click(2, "Canvas/ok");
    input.attach();
    frames(10);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(scale(), 1.f);
    EXPECT_EQ(clickVoices(), 0);
    // Without the blocker the same click gets through.
    blocker->setActive(false);
    platform::ScriptedInput again;
    again.click(platform::Time::frameCount + 1, "Canvas/ok");
    again.attach();
    frames(5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BtnTest, TheNodeOutlivingTheButtonCallsNothing) {
    // The node stays in the scene after its button is destroyed, so a handler left on it would
    // call into a dead object.
    btn.reset();
    platform::ScriptedInput input;
    input.click(2, "Canvas/ok");
    input.attach();
    frames(10);
    EXPECT_EQ(clicks, 0);
}
