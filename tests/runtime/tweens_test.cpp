/*
 * Drives a Tweens object by hand in steps of a sixtieth of a second and checks what reaches its
 * targets: node positions and angles, image and mesh colours, float members of plain objects. A
 * test starts tweens with to, from, repeat or pingpong, calls step as a frame would, then reads
 * the target, the callbacks it recorded and count(). Finished and cleared tweens leave count() as
 * part of a step, so the tests step before they expect it to fall.
 */
#include "runtime/tweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/node.h"

using platform::Node;
using platform::NodePtr;

namespace {
// The step counts below belong to this exact float: a one-second tween takes 61 such steps, not
// 60.
constexpr float kStep = 1.f / 60.f;

struct TweensTest : ::testing::Test {
    Tweens tw;
    NodePtr node = Node::create("n");
    // Steps until the predicate holds; returns the 1-based step, or 0.
    int stepUntil(const std::function<bool()>& done, int max = 1000) {
        // The predicate is tested after a step, so one that already holds still costs a step and
        // returns 1. That leaves 0 free to mean the limit ran out.
        for (int i = 1; i <= max; ++i) {
            tw.step(kStep);
            if (done()) return i;
        }
        return 0;
    }
};

// Gives the three answers a member lookup can have: a writable float field, a known member that is
// no float, and no such name.
struct Plain : platform::HasFloatMembers {
    float value = 0;
    std::optional<platform::FloatMember> floatMember(std::string_view n) override {
        if (n == "value") return platform::FloatMember::ofField(value);
        if (n == "reset") return platform::FloatMember::other();
        return std::nullopt;
    }
};
}  // namespace

TEST_F(TweensTest, OneSecondTweenEndsAtStep61) {
    bool completed = false;
    tw.to(node, 1, "x", 10, [&] { completed = true; });
    for (int i = 0; i < 60; ++i) tw.step(kStep);
    EXPECT_LT(node->localPosition().x, 10.f);
    EXPECT_GT(node->localPosition().x, 9.9f);
    EXPECT_FALSE(completed);
    // The last step writes the end value itself, not a sum that lands near it, so the exact
    // comparison holds.
    tw.step(kStep);
    EXPECT_EQ(node->localPosition().x, 10.f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweensTest, DelayThatEndsMidStepAdvancesAFullStep) {
    bool completed = false;
    tw.to(node, 1, "x", 10, [&] { completed = true; }, nullptr, {}, 0.5f);
    // Half a second of delay is 30 steps. The target must not move in the first 29, and the step
    // that uses up the delay already moves it.
    for (int i = 1; i <= 29; ++i) {
        tw.step(kStep);
        ASSERT_EQ(node->localPosition().x, 0.f) << "step " << i;
    }
    tw.step(kStep);
    EXPECT_GT(node->localPosition().x, 0.f);
    // Step 30 is the first of the tween's 61 steps, so the last is 29 + 61 = 90. A timeout would
    // return 0 and give 30.
    EXPECT_EQ(stepUntil([&] { return completed; }) + 30, 90);
}

TEST_F(TweensTest, ZeroDurationEndsAtTheFirstStep) {
    int completes = 0;
    tw.to(node, 0, "x", 10, [&] { ++completes; });
    // Even with no duration, to writes nothing itself; the value arrives with the first step.
    EXPECT_EQ(node->localPosition().x, 0.f);
    tw.step(kStep);
    EXPECT_EQ(node->localPosition().x, 10.f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweensTest, RotationTurnsTheShortWayAndEndsExactly) {
    for (const char* name : {"rotationX", "shortRotationX"}) {
        node->setLocalEulerAngles({350, 0, 0});
        tw.to(node, 1, name, 0);
        for (int i = 0; i < 30; ++i) tw.step(kStep);
        const float mid = node->localEulerAngles().x;
        // From 350 to 0 the short way is 10 degrees up through 360, so halfway is 355. The long
        // way down would pass 175.
        EXPECT_NEAR(mid, 355.f, 0.5f) << name;
        for (int i = 0; i < 31; ++i) tw.step(kStep);
        EXPECT_NEAR(node->localEulerAngles().x, 0.f, 1e-3) << name;
        EXPECT_EQ(tw.count(), 0u);
    }
}

TEST_F(TweensTest, FromAppliesAtOnceAndFadesGraphicsBack) {
    auto child = Node::createUI("img", node);
    auto* img = child->addComponent<platform::Image>();
    img->color = {1, 0.5f, 0.5f, 0.8f};
    int updates = 0;
    // The image's own alpha, 0.8, becomes the end value, and 0 is written before from returns.
    // That first write also calls the update callback, hence 1 + 61 = 62 updates.
    tw.from(node, 1, "alpha", 0, {}, nullptr, [&] { ++updates; });
    EXPECT_EQ(img->color.a, 0.f);
    EXPECT_EQ(img->color.r, 1.f);  // other channels untouched
    EXPECT_EQ(updates, 1);
    for (int i = 0; i < 61; ++i) tw.step(kStep);
    EXPECT_FLOAT_EQ(img->color.a, 0.8f);
    EXPECT_EQ(updates, 62);
}

TEST_F(TweensTest, ColourReachesMeshMaterialsOfTheSubtree) {
    auto a = Node::create("a", node), b = Node::create("b", node);
    auto mat = std::make_shared<platform::Material>();
    auto* ra = a->addComponent<platform::MeshRenderer>(nullptr, mat);
    auto* rb = b->addComponent<platform::MeshRenderer>(nullptr, mat);
    // Both renderers start from one material, so writing to it directly would also recolour every
    // other user of it.
    tw.to(node, 0, "red", 0.25f);
    tw.step(kStep);
    EXPECT_EQ(ra->material().color.r, 0.25f);
    EXPECT_EQ(rb->material().color.r, 0.25f);
    EXPECT_EQ(mat->color.r, 1.f);  // the shared material keeps its colour
}

TEST_F(TweensTest, CanvasGroupAlphaIsAMemberNotGraphicColour) {
    auto ui = Node::createUI("ui", nullptr);
    auto* group = ui->addComponent<platform::CanvasGroup>();
    auto* img = ui->addComponent<platform::Image>();
    // The target is the component, not its node, so "alpha" is looked up on the group and the
    // image beside it is left alone.
    tw.to(group, 0, "alpha", 0.3f);
    tw.step(kStep);
    EXPECT_EQ(group->alpha, 0.3f);
    EXPECT_EQ(img->color.a, 1.f);
}

TEST_F(TweensTest, RepeatRunsItsLegsAndCompletesAfterEach) {
    int completes = 0;
    // Three legs of half a second need about 91 steps; 200 leaves room to show that no fourth leg
    // follows.
    tw.repeat(node, 0.5f, "x", 0, 1, nullptr, 3, [&] { ++completes; });
    for (int i = 0; i < 200; ++i) tw.step(kStep);
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(tw.count(), 0u);

    Tweens endless;
    int legs = 0;
    // A repeat count of 0 means without end. Legs of 0.1 s give well over 50 in 600 steps, and one
    // slot serves them all.
    endless.repeat(node, 0.1f, "x", 0, 1, nullptr, 0, [&] { ++legs; });
    for (int i = 0; i < 600; ++i) endless.step(kStep);
    EXPECT_GT(legs, 50);
    EXPECT_EQ(endless.count(), 1u);
    endless.clear(node);
    endless.step(kStep);  // the emptied slot is swept at the end of the next step
    EXPECT_EQ(endless.count(), 0u);
}

TEST_F(TweensTest, PingpongSecondLegDefaultsToTheFirst) {
    std::vector<float> ends;
    tw.pingpong(node, 1, "z", -1.9f, 0.75f, Eases::SineInOut, [&] { ends.push_back(node->localPosition().z); });
    int steps = 0;
    // The limit ends the loop if a leg fails to start the next one.
    while (ends.size() < 4 && steps < 1000) {
        tw.step(kStep);
        ++steps;
    }
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_EQ(ends, (std::vector<float>{-1.9f, 0.75f, -1.9f, 0.75f}));
    // Each next leg is created by the previous leg's completion and already gets
    // its first step in that frame.
    EXPECT_EQ(steps, 61 + 3 * 60);
}

TEST_F(TweensTest, DestroyedTargetEndsSilently) {
    bool completed = false;
    auto child = Node::create("c", node);
    tw.to(child, 1, "x", 5, [&] { completed = true; }, nullptr, {}, 0.5f);
    tw.step(kStep);
    // The tween is still in its delay, so nothing has been written yet. The test's own pointer
    // keeps the node readable after destroy.
    child->destroy();
    tw.step(kStep);
    EXPECT_EQ(tw.count(), 0u);
    EXPECT_FALSE(completed);
    EXPECT_EQ(child->localPosition().x, 0.f);
}

TEST_F(TweensTest, CompleteThatRestartsTheTargetGetsItsFirstStepAtOnce) {
    // The callback changes the list of tweens while step is walking it: clear must stop the z
    // tween before its turn, and the new y tween must be reached in the same walk.
    tw.to(node, 0, "x", 1, [&] {
        tw.clear(node);
        tw.to(node, 0, "y", 2);
    });
    tw.to(node, 5, "z", 9);  // cleared by the callback above
    tw.step(kStep);
    EXPECT_EQ(node->localPosition().y, 2.f);  // the new tween already ran
    EXPECT_EQ(tw.count(), 0u);
    EXPECT_EQ(node->localPosition().z, 0.f);
}

TEST_F(TweensTest, MembersOfPlainObjectsAndBadNames) {
    Plain p;
    tw.to(&p, 0, "value", 4);
    tw.step(kStep);
    EXPECT_EQ(p.value, 4.f);

    // A name the object does not have fails like a missing key, and adds nothing.
    EXPECT_THROW(tw.to(&p, 1, "x", 1), KeyNotFoundError);
    EXPECT_EQ(tw.count(), 0u);

    // A member that is not a float field or property is reported and dropped.
    std::vector<std::string> errors;
    auto old = platform::Log::setSink([&](platform::LogLevel, std::string_view m) { errors.emplace_back(m); });
    auto props = Tweens::props({{"reset", 1}, {"value", 8}});
    // The bad name is logged inside to, before the old sink returns, and is removed from the
    // caller's own props. The other entry still runs.
    tw.to(&p, 0, props);
    platform::Log::setSink(old);
    tw.step(kStep);
    EXPECT_EQ(p.value, 8.f);
    EXPECT_EQ(errors, (std::vector<std::string>{"不是字段或属性：reset\n"}));
    EXPECT_FALSE(props->containsKey("reset"));

    EXPECT_THROW(Tweens::props({{"x", 1}, {"x", 2}}), std::invalid_argument);
}

TEST_F(TweensTest, AbsentTargetLogsAndEndsWithoutCallbacks) {
    std::vector<std::string> errors;
    auto old = platform::Log::setSink([&](platform::LogLevel, std::string_view m) { errors.emplace_back(m); });
    bool completed = false;
    // The error is logged by to itself; the tween then ends at the next step.
    tw.to(nullptr, 1, "x", 1, [&] { completed = true; });
    platform::Log::setSink(old);
    tw.step(kStep);
    EXPECT_EQ(errors, (std::vector<std::string>{"Tween _target 为空\n"}));
    EXPECT_FALSE(completed);
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweensTest, ClearingDuringAStepSkipsLaterTweens) {
    auto other = Node::create("o");
    // The second tween is due in the same step but comes after the callback, so its value must not
    // be written.
    tw.to(node, 0, "x", 1, [&] { tw.clearAll(); });
    tw.to(other, 0, "x", 1);
    tw.step(kStep);
    EXPECT_EQ(other->localPosition().x, 0.f);
    EXPECT_EQ(tw.count(), 0u);

    // A tween cleared by hand gives no callback and no more values.
    bool completed = false;
    auto t = tw.to(node, 1, "y", 10, [&] { completed = true; });
    tw.step(kStep);
    tw.clear(t);
    const float y = node->localPosition().y;
    for (int i = 0; i < 100; ++i) tw.step(kStep);
    EXPECT_EQ(node->localPosition().y, y);
    EXPECT_FALSE(completed);
}
