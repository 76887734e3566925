// The world's motion: falling and resting, layers, time scale, determinism,
// kinematic moves, continuous collision, compounds, teleports and activity.
#include <cmath>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

// The box is 1 high, so at rest its centre is at 0.5. The 120 frames give it two seconds to fall
// and fall asleep.
TEST_F(PhysicsTest, BoxFallsOntoTheFloorComesToRestAndItsNodeFollows) {
    floor();
    auto b = box("b", {0, 3, 0});
    frames(120);
    EXPECT_NEAR(b->position().y, 0.5f, 0.01f);
    auto* rb = b->getComponent<Rigidbody>();
    EXPECT_TRUE(rb->isSleeping());
    // The floor has no Rigidbody and isn't counted, which leaves the box alone.
    EXPECT_EQ(Physics::stats().resting, 1);
    // An exact comparison: a sleeping body reports zero, not a small remainder of its last motion.
    EXPECT_EQ(rb->velocity(), (Vec3{}));
}

TEST_F(PhysicsTest, LayersMeetOnlyWhereTheMatrixLetsThem) {
    struct Case {
        int lowerLayer, upperLayer;
        bool collide;
    };
    // Only the pair 0 and 3 is switched off. Trying it both ways round shows that the matrix is
    // symmetric, {3, 3} that a layer still meets itself, and {31, 3} that the highest layer used
    // here isn't affected.
    const Case cases[] = {{0, 0, true}, {0, 3, false}, {3, 0, false}, {3, 3, true}, {31, 3, true}};
    for (const Case& c : cases) {
        // Starts a new world for each case, so boxes from the last case can't hold up the next
        // ones. The pair is switched off after this because SetUp() resets the physics.
        SetUp();
        Physics::setLayerCollision(0, 3, false);
        floor()->setLayer(c.lowerLayer);
        auto lower = box("lower", {0, 0.5f, 0});
        lower->setLayer(c.lowerLayer);
        auto upper = box("upper", {0, 2, 0});
        upper->setLayer(c.upperLayer);
        frames(90);
        // Stacked, the upper centre is at 1.5: the lower box's top at 1 plus half a box. Fallen
        // through, it is far below 1.2.
        const bool stacked = upper->position().y > 1.2f;
        // The floor shares the lower box's layer, so an upper box that may not meet
        // the lower one falls through the floor too.
        EXPECT_EQ(stacked, c.collide) << c.lowerLayer << " on " << c.upperLayer;
        // The query has to agree with what the simulation did.
        EXPECT_EQ(Physics::layersCollide(c.lowerLayer, c.upperLayer), c.collide);
    }
}

TEST_F(PhysicsTest, ChangingANodesLayerTakesEffectAtTheNextFrame) {
    Physics::setLayerCollision(0, 3, false);
    floor();
    auto b = box("b", {0, 1, 0});
    b->setLayer(3);
    frames(40);
    EXPECT_LT(b->position().y, 0.f);  // falling through the floor
    b->setLayer(0);
    // The box is already below the floor, so the layer change alone wouldn't bring it back; it is
    // lifted to fall onto the floor once more.
    b->setLocalPosition({0, 3, 0});
    frames(120);
    EXPECT_NEAR(b->position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsTest, TimeScaleZeroStopsTheWorldAndAHalfScaleHalvesTheSubSteps) {
    auto b = box("b", {0, 10, 0});
    frames(1);  // built, first sub-steps taken
    const float y0 = b->position().y;
    const int64_t steps0 = Physics::stats().subSteps;
    Time::timeScale = 0;
    frames(30);
    // Exact equality holds because no sub-step runs at all; even a tiny step would move a falling
    // box.
    EXPECT_EQ(b->position().y, y0);
    EXPECT_EQ(Physics::stats().subSteps, steps0);
    Time::timeScale = 0.5f;
    frames(30);
    // Half of a 1/60 s frame is 1/120 s, exactly one sub-step, where full scale takes two.
    EXPECT_EQ(Physics::stats().subSteps, steps0 + 30);  // one 1/120 s sub-step per frame
    EXPECT_LT(b->position().y, y0);
}

// Run again, or with its contacts tested on several threads, a scene moves the
// same to the bit: a heap of coins poured onto a floor, some thrown.
TEST_F(PhysicsTest, SameSceneAndCallsGiveTheSameMotion) {
    auto run = [this](int threads, int64_t* shared) {
        SetUp();
        Physics::settings().contactThreads = threads;
        Physics::settings().sharedContactsAtLeast = 16;
        floor();
        std::vector<NodePtr> coins;
        for (int i = 0; i < 120; ++i)
            coins.push_back(coin("c", {(i % 6) * 0.13f - 0.3f, 0.5f + i * 0.06f, (i % 4) * 0.1f}));
        for (int i = 0; i < 120; i += 7) coins[i]->getComponent<Rigidbody>()->addVelocityChange({0.5f, 2, 1});
        frames(150);
        *shared = Physics::stats().contactsShared;
        std::vector<float> out;
        for (auto& c : coins) {
            const Vec3 p = c->position();
            const Quat q = c->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    int64_t shared = 0;
    const auto reference = run(1, &shared);
    EXPECT_EQ(shared, 0);
    for (const int threads : {1, 2, 3}) {
        const auto again = run(threads, &shared);
        if (threads > 1) {
            EXPECT_GT(shared, 0) << threads << " threads: no pair was tested beside another";
        }
        ASSERT_EQ(again.size(), reference.size());
        for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], reference[i]) << threads << " threads, value " << i;
    }
}

TEST_F(PhysicsTest, VelocityChangesIgnoreMassAndApplyAtTheNextFrame) {
    // Without gravity the velocity changes are the only cause of motion, and the distances can be
    // worked out by hand.
    Physics::settings().gravity = {0, 0, 0};
    auto light = box("light", {0, 0, 0}, {1, 1, 1}, 0.1f);
    // A thousand times the mass of the other box, and 5 away along x so that the two never touch.
    auto heavy = box("heavy", {5, 0, 0}, {1, 1, 1}, 100.f);
    light->getComponent<Rigidbody>()->addVelocityChange({0, 0, 6});
    heavy->getComponent<Rigidbody>()->addVelocityChange({0, 0, 6});
    heavy->getComponent<Rigidbody>()->addAngularVelocityChange({0, 3, 0});
    // The new velocity can be read back at once, before a frame has moved the body.
    EXPECT_EQ(light->getComponent<Rigidbody>()->velocity(), (Vec3{0, 0, 6}));
    frames(60);
    // 6 units per second over 60 frames, which is one second, gives 6.
    EXPECT_NEAR(light->position().z, 6.f, 1e-3f);
    EXPECT_NEAR(heavy->position().z, 6.f, 1e-3f);
    EXPECT_NEAR(heavy->getComponent<Rigidbody>()->angularVelocity().y, 3.f, 0.2f);
}

TEST_F(PhysicsTest, KinematicMovePushesADynamicBodyAndTheNodeFollows) {
    floor();
    auto pusher = Node::create("pusher", root);
    pusher->setLocalPosition({0, 0.5f, -2});
    pusher->addComponent<BoxCollider>(Vec3{2, 1, 0.5f});
    auto* prb = pusher->addComponent<Rigidbody>();
    prb->setKinematic(true);
    auto b = box("b", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
    frames(60);  // settles and rests
    // Has to be asleep first, so that the push below also tests waking it.
    ASSERT_TRUE(b->getComponent<Rigidbody>()->isSleeping());
    for (int i = 1; i <= 120; ++i) {
        // The target is an absolute position, given again before each frame. The last one is -2 +
        // 120 * 0.02 = 0.4.
        prb->movePosition({0, 0.5f, -2 + i * 0.02f});
        frames(1);
    }
    EXPECT_NEAR(pusher->position().z, 0.4f, 1e-5f);
    // The box was woken and shoved ahead of the pusher's front face (z = 0.65).
    EXPECT_GT(b->position().z, 0.85f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsMovingParent) {
    floor();
    auto turntable = Node::create("turntable", root);
    auto arm = Node::create("arm", turntable);
    arm->setLocalPosition({2, 0.5f, 0});
    arm->addComponent<BoxCollider>(Vec3{0.5f, 1, 0.5f});
    arm->addComponent<Rigidbody>()->setKinematic(true);
    // Stands 2 from the turntable's axis, as far out as the arm, so the arm's path runs through
    // it.
    auto b = box("b", {0, 0.25f, 2}, {0.5f, 0.5f, 0.5f});
    frames(30);
    for (int i = 0; i < 180; ++i) {
        // Only the parent is turned; movePosition is never called on the arm, so the body has to
        // pick up its motion from the node. The last angle is -0.5 * 179 = -89.5 degrees.
        turntable->setLocalEulerAngles({0, -0.5f * i, 0});  // sweeps from +x towards +z
        frames(1);
    }
    // The arm swept 90 degrees through where the box stood.
    EXPECT_GT(std::fabs(b->position().x) + std::fabs(b->position().z - 2), 0.3f);
}

TEST_F(PhysicsTest, FastCoinsDoNotTunnelThroughAThinFloor) {
    auto thin = Node::create("thin", root);
    thin->setLocalPosition({0, -0.05f, 0});
    thin->addComponent<BoxCollider>(Vec3{20, 0.1f, 20});
    std::vector<NodePtr> coins;
    for (int i = 0; i < 8; ++i) {
        coins.push_back(coin("c", {i * 0.6f - 2, 2, 0}));
        // Speeds run from 25 to 60. In a 1/120 s sub-step that is about 0.21 to 0.5, more than the
        // 0.1 thick floor and the coin together, so testing only the end positions could miss the
        // floor.
        coins.back()->getComponent<Rigidbody>()->addVelocityChange({0, -25.f - i * 5, 0});
    }
    frames(90);
    // A flat coin rests at about 0.035 above the floor's top at 0; one that tunnelled would have a
    // negative height.
    for (auto& c : coins) EXPECT_GT(c->position().y, 0) << c->position().y;
}

TEST_F(PhysicsTest, FiredCoinsStopAtAWall) {
    floor();
    auto wall = Node::create("wall", root);
    wall->setLocalPosition({0, 1.5f, 4});
    wall->addComponent<BoxCollider>(Vec3{10, 3, 0.3f});
    std::vector<NodePtr> coins;
    for (int i = 0; i < 6; ++i) {
        coins.push_back(coin("c", {i * 0.5f - 1.25f, 0.5f, 0}));
        // At speed 12 a coin needs about 0.32 s to reach the wall. Even without gravity it would
        // have climbed only to about 2.4, below the wall's top at 3, so it can't fly over.
        coins.back()->getComponent<Rigidbody>()->addVelocityChange({0, 6, 12});
    }
    frames(180);
    // The near face is at 4 - 0.15 = 3.85, and a coin's centre has to stay in front of it.
    for (auto& c : coins) EXPECT_LT(c->position().z, 3.85f);
}

TEST_F(PhysicsTest, ChildCollidersMakeOneBodyAboutItsCentreOfMass) {
    floor();
    // A dumbbell: a big box and a small box at the ends of a rod along x.
    auto d = Node::create("dumbbell", root);
    // This node has no collider of its own; the Rigidbody added to it below takes its shape from
    // the two children.
    d->setLocalPosition({0, 2, 0});
    auto big = Node::create("big", d);
    big->setLocalPosition({-1, 0, 0});
    big->addComponent<BoxCollider>(Vec3{1, 1, 1});
    auto small = Node::create("small", d);
    small->setLocalPosition({1, 0, 0});
    small->addComponent<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f});
    d->addComponent<Rigidbody>()->setMass(2);
    frames(180);
    // It rests on the big box, tilted down towards it; the node keeps its frame.
    EXPECT_NEAR(big->position().y, 0.5f, 0.05f);
    EXPECT_GT(small->position().y, 0.2f);
    // The children sit at x = -1 and x = 1, so their distance has to stay 2 however the body
    // tumbles. A change would mean they had come apart.
    EXPECT_NEAR(length(big->position() - small->position()), 2.f, 1e-3f);
    // Two colliders, yet a single body.
    EXPECT_EQ(Physics::stats().dynamic, 1);
}

TEST_F(PhysicsTest, PlacingTheNodeTeleportsTheBodyKeepingItsVelocity) {
    Physics::settings().gravity = {0, 0, 0};
    auto b = box("b", {0, 0, 0});
    b->getComponent<Rigidbody>()->setVelocity({1, 0, 0});
    frames(60);
    EXPECT_NEAR(b->position().x, 1.f, 1e-3f);
    // A jump of the node, not a push: the body continues from x = 10 at its old speed of 1 and
    // reaches 11 a second later.
    b->setLocalPosition({10, 0, 0});
    frames(60);
    EXPECT_NEAR(b->position().x, 11.f, 1e-3f);
}

TEST_F(PhysicsTest, InactiveNodesLeaveTheWorldUntilActiveAgain) {
    floor();
    auto parent = Node::create("parent", root);
    auto b = Node::create("b", parent);
    b->setLocalPosition({0, 3, 0});
    // Uses the default size, which has to be 1 high for the box to come to rest at 0.5 below.
    b->addComponent<BoxCollider>();
    b->addComponent<Rigidbody>();
    // Switched off through the parent and before the first frame, so the box has to stay out
    // although its own flag is still on.
    parent->setActive(false);
    frames(60);
    EXPECT_EQ(b->position().y, 3.f);
    EXPECT_EQ(Physics::stats().dynamic, 0);
    parent->setActive(true);
    frames(120);
    EXPECT_NEAR(b->position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsTest, DestroyingColliderOrBodyKeepsTheNode) {
    floor();
    auto a = box("a", {0, 0.5f, 0});
    // Placed exactly on the lower box: that one's top is at 1, and half of this box adds 0.5.
    auto b = box("b", {0, 1.5f, 0});
    frames(60);
    ASSERT_TRUE(b->getComponent<Rigidbody>()->isSleeping());
    // Without its body the lower box is a static obstacle; the upper one still rests on it.
    a->getComponent<Rigidbody>()->destroy();
    frames(60);
    EXPECT_NEAR(b->position().y, 1.5f, 0.01f);
    // Only the upper box still counts as dynamic.
    EXPECT_EQ(Physics::stats().dynamic, 1);
    // Without its collider there is nothing left under the upper box: it wakes and falls.
    a->getComponent<BoxCollider>()->destroy();
    frames(90);
    EXPECT_NEAR(b->position().y, 0.5f, 0.01f);
    // Losing both components must not destroy the node that held them.
    EXPECT_FALSE(a->destroyed());
    // Both destroyed on the upper box: the node stays where it is, as a plain node.
    b->getComponent<BoxCollider>()->destroy();
    b->getComponent<Rigidbody>()->destroy();
    frames(30);
    EXPECT_NEAR(b->position().y, 0.5f, 0.01f);
    EXPECT_EQ(Physics::stats().dynamic, 0);
}

TEST_F(PhysicsTest, RestingBodiesWakeWhenTheirSupportGoes) {
    floor();
    auto plank = Node::create("plank", root);
    plank->setLocalPosition({0, 1, 0});
    plank->addComponent<BoxCollider>(Vec3{3, 0.2f, 3});
    std::vector<NodePtr> coins;
    // The centres are 0.45 apart, wider than a coin's 0.4 diameter, so each coin rests on the
    // plank alone.
    for (int i = 0; i < 5; ++i) coins.push_back(coin("c", {i * 0.45f - 0.9f, 1.2f, 0}));
    frames(90);
    // If the coins were still awake, their fall would prove nothing about waking them.
    for (auto& c : coins) ASSERT_TRUE(c->getComponent<Rigidbody>()->isSleeping());
    plank->destroy();
    frames(90);
    // Half a coin's thickness, so they have to land flat and not on edge.
    for (auto& c : coins) EXPECT_NEAR(c->position().y, 0.035f, 0.01f);
}

TEST_F(PhysicsTest, AHeapAtRestCostsNoSimulation) {
    floor();
    // Ten leaning towers of ten coins topple into a heap that then rests.
    for (int i = 0; i < 100; ++i) coin("c", {(i % 10) * 0.42f - 2, 0.1f + (i / 10) * 0.08f, (i % 7) * 0.05f});
    // Seven simulated seconds, for the towers to topple and the heap to settle.
    frames(420);
    const PhysicsStats s = Physics::stats();
    // Shows that all the coins are still in the world, so that zero awake means resting and not
    // removed.
    EXPECT_EQ(s.dynamic, 100);
    EXPECT_EQ(s.awake, 0);
}

}  // namespace
}  // namespace physics_test
