// Collision-begin notifications.
#include <string>
#include <vector>

#include "platform/physics/collision_listener.h"
#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

class Recorder : public Component, public CollisionListener {
public:
    std::vector<std::string> others;
    std::function<void(const NodePtr&)> then;
    void onCollisionBegin(const NodePtr& other) override {
        others.push_back(other->name());
        if (then) then(other);
    }
};

TEST_F(PhysicsTest, ATouchIsReportedOnceToBothSidesWithTheOtherNode) {
    auto f = floor();
    auto* onFloor = f->addComponent<Recorder>();
    auto b = box("b", {0, 1, 0});
    auto* onBox = b->addComponent<Recorder>();
    frames(120);  // lands, maybe bounces a little, rests
    ASSERT_GE(onFloor->others.size(), 1u);
    EXPECT_EQ(onFloor->others.front(), "b");
    EXPECT_EQ(onBox->others.front(), "floor");
    const size_t n = onFloor->others.size();
    frames(120);  // resting contact: nothing new
    EXPECT_EQ(onFloor->others.size(), n);
    // Lifted off and dropped again: a new touch.
    b->setLocalPosition({0, 2, 0});
    frames(120);
    EXPECT_GT(onFloor->others.size(), n);
}

TEST_F(PhysicsTest, OnlyTheBodysOwnNodeListens) {
    floor();
    auto b = box("b", {0, 1, 0});
    auto child = Node::create("child", b);
    auto* onChild = child->addComponent<Recorder>();
    frames(60);
    EXPECT_TRUE(onChild->others.empty());
}

TEST_F(PhysicsTest, AListenerMaySwitchTheOthersLayerAndDestroyItsCollider) {
    // A back wall that sends what hits it to another layer, as the board does.
    Physics::setLayerCollision(0, 3, false);
    auto ground = floor();
    ground->setLayer(0);
    auto wall = Node::create("wall", root);
    wall->setLocalPosition({0, 1, 3});
    wall->addComponent<BoxCollider>(Vec3{10, 2, 0.5f});
    wall->setLayer(3);
    auto* onWall = wall->addComponent<Recorder>();
    onWall->then = [](const NodePtr& other) { other->setLayer(0); };
    auto c = coin("coin", {0, 0.5f, 0});
    c->setLayer(3);  // passes through the floor's layer until the wall switches it
    c->getComponent<Rigidbody>()->addVelocityChange({0, 3, 8});
    frames(240);
    ASSERT_EQ(onWall->others.size(), 1u);
    EXPECT_EQ(c->layer(), 0);
    EXPECT_GT(c->position().y, 0.f);  // on the floor, flat or on its rim
    EXPECT_LT(c->position().y, 0.25f);

    auto victim = box("victim", {0, 3, 0});
    auto* onGround = ground->addComponent<Recorder>();
    onGround->then = [](const NodePtr& other) {
        if (auto* col = other->getComponent<Collider>()) col->destroy();
    };
    frames(60);
    EXPECT_EQ(onGround->others, (std::vector<std::string>{"victim"}));
    EXPECT_FALSE(victim->destroyed());
}

}  // namespace
}  // namespace physics_test
