// Rolling friction: the contact solver holds a pair's turn back at one of its
// contact points for all of them. A body rolling on a floor stops no later than
// with Bullet's rows at each point, and sooner where one of the points bears
// most of the weight, but it still rolls.
#include <cmath>

#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, RollingFrictionHoldsAsFirmlyAtOnePointAsAtEachPoint) {
    struct Case {
        const char* what;
        bool drum;  // a short cylinder on its side touches the floor at both rims
    };
    const Case cases[] = {{"a ball", false}, {"a drum on its side", true}};
    for (const Case& c : cases) {
        float rolled[2] = {};
        for (int onePoint = 0; onePoint < 2; ++onePoint) {
            SetUp();
            Physics::settings().oneTurnPointPerPair = onePoint == 1;
            floor();
            auto n = Node::create("roller", root);
            n->setLocalPosition({0, 0.2f, 0});
            Collider* col = nullptr;
            if (c.drum) {
                n->setLocalEulerAngles({0, 0, 90});  // axis along x
                col = n->addComponent<CylinderCollider>(0.2f, 0.3f);
            } else {
                col = n->addComponent<SphereCollider>(0.2f);
            }
            col->material.friction = 0.6f;
            col->material.rollingFriction = 0.05f;
            auto* rb = n->addComponent<Rigidbody>();
            rb->setMass(1);
            frames(30);
            // Rolling along +z without slipping: turning about +x at v / r.
            rb->setVelocity({0, 0, 1});
            rb->setAngularVelocity({1 / 0.2f, 0, 0});
            frames(600);
            EXPECT_LT(std::abs(rb->velocity().z), 0.01f) << c.what << " still rolls";
            rolled[onePoint] = n->position().z;
        }
        EXPECT_GT(rolled[0], 0.1f) << c.what;
        EXPECT_LT(rolled[1], 1.1f * rolled[0]) << c.what << " rolls on with its rows at one point";
        EXPECT_GT(rolled[1], 0.25f * rolled[0]) << c.what << " is stopped short with its rows at one point";
    }
}

}  // namespace
}  // namespace physics_test
