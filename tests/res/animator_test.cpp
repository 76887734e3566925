/*
 * Runs a small role prefab through the frame loop and checks the pose its Animator leaves on the
 * nodes. The fixture parses the JSON, clones it into the global scene and hands each test the body
 * node and its Animator. Tests move time either by running whole frames or by calling advance with
 * seconds. Scene, frame clock, time scale and log sink are process-wide, so what a test changes is
 * put back. The last test only parses, and expects broken state lists to be refused.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include "platform/core/frame.h"
#include "platform/core/log.h"
#include "platform/res/template.h"
#include "platform/scene/scene.h"
#include "tests/res/test_resources.h"

using platform::Animator;
using platform::NodePtr;
using platform::Vec3;

namespace {

const TestResources& resources() {
    static TestResources r;
    return r;
}

// A role body: idle bobs the body, Hit knocks it back and returns to Idle, Die
// tips it over and stays down, Player spins the head twice.
const char* kRole = R"({
  "children": [{"name": "body", "children": [{"name": "head", "position": [0, 1, 0]}],
                "components": [{"type": "Animator", "default": "Idle", "states": [
    {"name": "Idle", "loop": true, "fade": 0, "tracks": [
       {"path": "", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0.2, 0]], [2, [0, 0, 0]]]}]},
    {"name": "Hit", "next": "Idle", "fade": 0, "length": 0.5, "tracks": [
       {"path": "", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.25, [-30, 0, 0]], [0.5, [0, 0, 0]]]}]},
    {"name": "Die", "fade": 0.5, "tracks": [
       {"path": "", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [-90, 0, 0]]]}]},
    {"name": "Player", "next": "Idle", "fade": 0, "tracks": [
       {"path": "head", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 720, 0]]]},
       {"path": "head", "property": "scale", "interpolation": "step", "keys": [[0, [1, 1, 1]], [1, [2, 2, 2]]]}]}
  ]}]}]
})";

struct AnimatorTest : ::testing::Test {
    NodePtr root, body;
    // Raw pointer to the component found on body. Tests use it unchecked, because a failed
    // assertion in SetUp makes gtest skip the test body.
    Animator* anim = nullptr;
    void SetUp() override {
        // The scene is global, so it is emptied before the new root goes in as well as after the
        // test.
        platform::Scene::current().clear();
        platform::Frame::reset();
        root = platform::Template::parse(kRole, "Prefab/Role.json", resources())->instantiate();
        platform::Scene::current().addRoot(root);
        body = root->find("body");
        anim = body->getComponent<Animator>();
        ASSERT_TRUE(anim);
    }
    void TearDown() override {
        platform::Scene::current().clear();
        platform::Frame::reset();
    }
    // Sixty frames make one second here, so n frames advance the animation by n/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform::Frame::run();
    }
};

}  // namespace

TEST_F(AnimatorTest, IdlePlaysFromTheFirstFrameAndLoops) {
    frames(1);  // start plays the default state, then the first step
    EXPECT_EQ(anim->currentState(), "Idle");
    // With the first frame this makes 60 steps, which lands on the key at 1 s, the top of the bob.
    frames(59);  // one second of idle
    EXPECT_NEAR(body->localPosition().y, 0.2f, 1e-4f);
    // Idle gives no length, so its loop runs to the last key at 2 s, which is 120 frames.
    frames(120);  // a whole loop later it is at the same place
    EXPECT_NEAR(body->localPosition().y, 0.2f, 1e-3f);
}

TEST_F(AnimatorTest, AOneShotReturnsToIdleAndItsPropertiesToRest) {
    frames(1);
    anim->play("Hit");
    // 15 frames are 0.25 s, the key of -30 degrees; Euler angles read back from 0 to 360, hence
    // 330.
    frames(15);
    EXPECT_NEAR(body->localEulerAngles().x, 330.f, 0.5f);  // knocked back at a quarter second
    EXPECT_EQ(anim->currentState(), "Hit");
    // 31 frames in all are about 0.517 s, just past Hit's length of 0.5 s, so the move to next has
    // happened.
    frames(16);
    EXPECT_EQ(anim->currentState(), "Idle");
    // Idle does not animate rotation: it is back at rest.
    EXPECT_TRUE(platform::sameRotation(body->localRotation(), platform::Quat::identity(), 1e-5f));
}

TEST_F(AnimatorTest, DieBlendsInAndHoldsItsLastPose) {
    frames(1);
    anim->play("Die");
    frames(15);  // a quarter into a half-second fade: well short of the clip's own pose
    const float early = body->localEulerAngles().x;
    // After 0.25 s the clip alone would stand at -22.5 degrees, which reads 337.5. A value above
    // 340 shows that the fade still holds it back.
    EXPECT_GT(early, 340.f);
    // Far past the last key at 1 s. Die has neither loop nor next, so it stays the current state
    // while isPlaying turns false.
    frames(200);
    EXPECT_EQ(anim->currentState(), "Die");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(body->localEulerAngles().x, 270.f, 0.01f);
}

TEST_F(AnimatorTest, RotationKeysTurnByTheirAnglesAndStepKeysJump) {
    frames(1);
    anim->play("Player");
    NodePtr head = root->find("body/head");
    // advance moves the animator by exact seconds without running a frame. 0 and 720 degrees are
    // the same orientation, so only interpolating the angles themselves gives a turn.
    anim->advance(0.25f);  // 90 degrees of a 720-degree turn over 2 s
    EXPECT_NEAR(head->localEulerAngles().y, 90.f, 0.01f);
    EXPECT_FLOAT_EQ(head->localScale().x, 1.f);
    anim->advance(0.75f);  // 360: a full turn, and the step key has come
    // A full turn may read as 359.99 or 0.01. Adding 1 before the modulo brings both close to 1.
    EXPECT_NEAR(std::fmod(head->localEulerAngles().y + 1.f, 360.f), 1.f, 0.01f);
    EXPECT_FLOAT_EQ(head->localScale().x, 2.f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesAndUnknownStatesAreReported) {
    // Ten frames leave the body partway up the bob, where any further step would change y.
    frames(10);
    const float y = body->localPosition().y;
    platform::Time::timeScale = 0;
    frames(30);
    EXPECT_FLOAT_EQ(body->localPosition().y, y);
    platform::Time::timeScale = 1;

    std::vector<std::string> errors;
    // The sink writes into the local vector, so it must be removed before the vector goes out of
    // scope.
    platform::Log::setSink([&](platform::LogLevel, std::string_view m) { errors.emplace_back(m); });
    anim->play("Dance");
    platform::Log::setSink(nullptr);
    EXPECT_EQ(anim->currentState(), "Idle");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Animator body: no state \"Dance\"\n");
}

TEST(AnimatorTemplate, BrokenAnimatorsAreRefused) {
    struct Case {
        const char* states;
        const char* expected;
    };
    // Each entry is the inside of one Animator object, without its braces and type, paired with a
    // part of the message it must cause.
    const Case cases[] = {
        {R"("default": "Run", "states": [{"name": "Idle", "tracks": []}])", "default: no state \"Run\""},
        {R"("states": [{"name": "Hit", "next": "Idle", "tracks": []}])", "next: no state \"Idle\""},
        {R"("states": [{"name": "A", "tracks": []}, {"name": "A", "tracks": []}])", "two states named \"A\""},
        {R"("states": [{"name": "A", "tracks": [{"keys": [[1, [0, 0, 0]], [0.5, [0, 0, 0]]]}]}])",
         "expected [time, [x, y, z]] with times rising from 0"},
        {R"("states": [{"name": "A", "tracks": [{"property": "colour", "keys": [[0, [0, 0, 0]]]}]}])",
         "property: expected one of position, rotation, scale"},
        {R"("states": [{"name": "A", "loop": true, "tracks": []}])", "a looping state needs a length"},
        {R"("states": [{"name": "A", "length": 0.5, "tracks": [{"keys": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]}])",
         "length is shorter than its keys"},
        {R"("states": [])", "states: expected a list of states"},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"components": [{"type": "Animator", )") + c.states + "}]}";
        try {
            platform::Template::parse(json, "Prefab/A.json", resources());
            ADD_FAILURE() << "accepted: " << json;
        } catch (const platform::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}
