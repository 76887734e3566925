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


// A figure on a turning stand shoves what lies in its way: one shove is one touch,
// however its contact flickers while the body is pushed along or comes to rest
// against it.
TEST_F(PhysicsTest, ABodyPushedAlongIsTouchedOnce) {
    struct Case {
        const char* what;
        bool asCoin;
        float speed;  // of the pusher, m/s
    };
    const Case cases[] = {
        {"coin at a role's pace", true, 0.44f},
        {"coin pushed slowly", true, 0.1f},
        {"box at a role's pace", false, 0.44f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene::current().clear();
        Physics::reset();
        root = Node::create("root");
        Scene::current().addRoot(root);
        floor();
        auto pushed = c.asCoin ? coin("pushed", {0.5f, 0.05f, 0}) : box("pushed", {0.7f, 0.25f, 0}, {0.4f, 0.5f, 0.4f}, 0.3f);
        frames(60);  // settled on the floor
        auto pusher = Node::create("pusher", root);
        pusher->setLocalPosition({0, 0.01f, 0});
        pusher->addComponent<CapsuleCollider>(0.26f, 1.15f)->center = {0, 0.575f, 0};
        pusher->addComponent<Rigidbody>()->setKinematic(true);
        auto* felt = pusher->addComponent<Recorder>();
        for (int i = 1; i <= 180; ++i) {
            pusher->setLocalPosition({c.speed * float(i) / 60.f, 0.01f, 0});
            frames(1);
        }
        EXPECT_GT(pushed->position().x, 0.6f) << "it was pushed";
        EXPECT_EQ(felt->others, (std::vector<std::string>{"pushed"}));
    }
}

}  // namespace
}  // namespace physics_test
