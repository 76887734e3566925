// Bodies at rest on moving kinematic bodies ride them, and step off when
// something that does not travel with them gets in the way.
#include <cmath>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

class RidingTest : public PhysicsTest {
protected:
    // A kinematic plate 4 x 4, top at y = 0, moved by movePosition.
    NodePtr plate() {
        auto n = Node::create("plate", root);
        n->setLocalPosition({0, -0.1f, 0});
        n->addComponent<BoxCollider>(Vec3{4, 0.2f, 4});
        n->addComponent<Rigidbody>()->setKinematic(true);
        return n;
    }
    void movePlate(const NodePtr& p, float dz) {
        Vec3 at = p->position();
        at.z += dz;
        p->getComponent<Rigidbody>()->movePosition(at);
    }
};

TEST_F(RidingTest, ACoinAtRestOnAMovingPlateRidesItExactly) {
    auto p = plate();
    auto c = coin("c", {0.5f, 0.04f, 0});
    frames(30);
    for (int i = 0; i < 120; ++i) {
        movePlate(p, 0.004f);
        frames(1);
    }
    ASSERT_EQ(Physics::stats().riding, 1);
    EXPECT_TRUE(c->getComponent<Rigidbody>()->isSleeping());
    const Vec3 offset = c->position() - p->position();
    for (int i = 0; i < 120; ++i) {
        movePlate(p, 0.004f);
        frames(1);
    }
    EXPECT_NEAR(length(c->position() - p->position() - offset), 0.f, 1e-4f);
    EXPECT_NEAR(c->getComponent<Rigidbody>()->velocity().z, 0.24f, 0.01f);
}

TEST_F(RidingTest, ARiderIsScrapedOffByAWallInsteadOfPassingThrough) {
    auto p = plate();
    // A wall across the plate, its bottom just above the plate's top.
    auto wall = Node::create("wall", root);
    wall->setLocalPosition({0, 0.52f, 1.2f});
    wall->addComponent<BoxCollider>(Vec3{6, 1, 0.2f});
    auto c = coin("c", {0, 0.04f, 0});
    frames(30);
    for (int i = 0; i < 200; ++i) {  // the plate travels 1.6 towards and under the wall
        movePlate(p, 0.008f);
        frames(1);
    }
    EXPECT_LT(c->position().z, 1.1f - 0.2f + 0.02f);  // held at the wall's face
    EXPECT_GT(Physics::stats().wakes.slid + Physics::stats().wakes.pressed, 0);
}

TEST_F(RidingTest, RidersStepOffWhenTheirCarrierGoesOrIsHit) {
    floor();
    auto p = plate();
    p->setLocalPosition({0, 0.9f, 0});  // top at y = 1
    std::vector<NodePtr> coins;
    for (int i = 0; i < 3; ++i) coins.push_back(coin("c", {i * 0.5f - 0.5f, 1.04f, 0}));
    frames(30);
    for (int i = 0; i < 60; ++i) {
        movePlate(p, 0.002f);
        frames(1);
    }
    ASSERT_EQ(Physics::stats().riding, 3);
    // A coin flying in knocks the first one off.
    auto bullet = coin("bullet", {-0.5f, 1.1f, -1.5f});
    bullet->getComponent<Rigidbody>()->addVelocityChange({0, 0, 4});
    for (int i = 0; i < 30; ++i) {
        movePlate(p, 0.002f);
        frames(1);
    }
    EXPECT_FALSE(coins[0]->getComponent<Rigidbody>()->isSleeping() && coins[0]->position().z < 0.2f);
    // The carrier goes: everything on it falls to the floor.
    p->destroy();
    frames(120);
    for (auto& c : coins) EXPECT_LT(c->position().y, 0.3f);
}

TEST_F(RidingTest, CoinsOnATurningRingStayWhereTheyLay) {
    auto ring = Node::create("ring", root);
    for (int i = 0; i < 8; ++i) {
        const float a = i * 3.14159265f / 4;
        auto seg = Node::create("segment", ring);
        seg->setLocalPosition({std::sin(a) * 2, -0.1f, std::cos(a) * 2});
        seg->setLocalEulerAngles({0, a * 57.29578f, 0});
        seg->addComponent<BoxCollider>(Vec3{1.7f, 0.2f, 0.8f});
        seg->addComponent<Rigidbody>()->setKinematic(true);
    }
    std::vector<NodePtr> coins;
    for (int i = 0; i < 8; ++i) {
        const float a = i * 3.14159265f / 4;
        coins.push_back(coin("c", {std::sin(a) * 2, 0.04f, std::cos(a) * 2}));
    }
    // Once they ride, the coins keep their places on the ring exactly.
    int frame = 0;
    auto turn = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ring->setLocalEulerAngles({0, 0.2f * frame++, 0});
            frames(1);
        }
    };
    turn(90);
    ASSERT_EQ(Physics::stats().riding, 8);
    std::vector<Vec3> onRing;
    for (auto& c : coins) onRing.push_back(ring->inverseTransformPoint(c->position()));
    turn(540);  // another 108 degrees
    EXPECT_EQ(Physics::stats().riding, 8);
    for (size_t i = 0; i < coins.size(); ++i)
        EXPECT_NEAR(length(ring->inverseTransformPoint(coins[i]->position()) - onRing[i]), 0.f, 1e-3f) << i;
}

TEST_F(RidingTest, PairsFoundApartStillMeetWhenTheyCloseIn) {
    // Pairs are not tested again while they cannot have closed their gap: a fast
    // coin must still hit one that lies in its way, whatever the gap.
    floor();
    for (float gap : {0.05f, 0.3f, 1.5f}) {
        auto target = coin("target", {0, 0.035f, 0});
        auto shooter = coin("shooter", {0, 0.035f, -(0.4f + gap)});
        frames(40);
        shooter->getComponent<Rigidbody>()->addVelocityChange({0, 0, 6});
        frames(60);
        EXPECT_GT(target->position().z, 0.1f) << gap;
        EXPECT_LT(shooter->position().z, target->position().z) << gap;
        target->destroy();
        shooter->destroy();
    }
}

}  // namespace
}  // namespace physics_test
