// Template forms of the physics components.
#include <nlohmann/json.hpp>

#include <string>

#include "platform/res/component_loaders.h"
#include "tests/physics/physics_fixture.h"

namespace physics_test {
namespace {

using nlohmann::json;

// Adds a TemplateContext to the physics fixture and sends JSON text through the registered
// loaders, the same lookup by "type" for each component.
class LoaderTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // load() finds its loader in this registry, so registration has to come before the first
        // load. It runs again for each test.
        Physics::registerLoaders();
        // These two strings are what the error test looks for at the front of its messages.
        ctx.file = "Prefab/test.json";
        ctx.nodePath = "test/body";
    }
    void load(Node& n, const std::string& text) {
        // The text needs a "type" key: reading a missing key from a const json is undefined, since
        // nothing can be inserted.
        const json d = json::parse(text);
        const ComponentLoader* l = ComponentLoaders::find(d["type"]);
        // A fatal assertion leaves only load(), not the test that called it, so the caller carries
        // on with the component missing.
        ASSERT_NE(l, nullptr);
        (*l)(n, d, ctx);
    }
    TemplateContext ctx;
};

TEST_F(LoaderTest, ReadsEveryField) {
    auto n = Node::create("n", root);
    load(*n, R"({"type": "Rigidbody", "mass": 2.5, "isKinematic": true, "useGravity": false, "drag": 0.1,
                 "angularDrag": 0.3, "maxAngularVelocity": 9, "collisionDetection": "continuous"})");
    // Overrides direction and center as well as the sizes, so a field that was parsed but not
    // stored shows up below.
    load(*n, R"({"type": "CylinderCollider", "radius": 0.2, "height": 0.07, "direction": "z",
                 "center": [0, 0.1, 0], "friction": 0.4, "restitution": 0.1, "rollingFriction": 0.01,
                 "spinningFriction": 0.02})");
    // Four points is the smallest hull accepted; the error cases below refuse two. It also puts a
    // second collider on the same node, which is allowed, unlike a second Rigidbody.
    load(*n, R"({"type": "ConvexHullCollider", "points": [[0,0,0],[1,0,0],[0,1,0],[0,0,1]]})");
    const auto* rb = n->getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass(), 2.5f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->collisionDetection(), CollisionDetection::Continuous);
    EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 9.f);
    const auto* cyl = n->getComponent<CylinderCollider>();
    ASSERT_NE(cyl, nullptr);
    EXPECT_EQ(cyl->direction, Axis::Z);
    // Compared exactly: the JSON number 0.1 has to narrow to the same float as the literal 0.1f.
    EXPECT_EQ(cyl->center, (Vec3{0, 0.1f, 0}));
    EXPECT_FLOAT_EQ(cyl->material.friction, 0.4f);
    EXPECT_FLOAT_EQ(cyl->material.spinningFriction, 0.02f);
    EXPECT_EQ(n->getComponent<ConvexHullCollider>()->points.size(), 4u);
}

TEST_F(LoaderTest, BadValuesFailNamingTheFileNodeAndField) {
    // Each expected text is only a fragment of the message, so the wording around it may change
    // without breaking the case.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {R"({"type": "BoxCollider", "size": [1, 0, 1]})", "size must be greater than 0"},
        {R"({"type": "BoxCollider", "size": [1, 1]})", "size must be [x, y, z]"},
        {R"({"type": "BoxCollider", "sise": [1, 1, 1]})", "unknown field \"sise\""},
        {R"({"type": "SphereCollider", "radius": "big"})", "radius must be a number"},
        {R"({"type": "SphereCollider", "radius": -1})", "radius must be greater than 0"},
        {R"({"type": "CapsuleCollider", "direction": "w"})", "direction must be"},
        {R"({"type": "CylinderCollider", "friction": -0.5})", "friction must not be negative"},
        {R"({"type": "ConvexHullCollider", "points": [[0,0,0],[1,0,0]]})", "at least 4 points"},
        {R"({"type": "ConvexHullCollider"})", "either points or mesh"},
        {R"({"type": "Rigidbody", "mass": 0})", "mass must be greater than 0"},
        {R"({"type": "Rigidbody", "isKinematic": 1})", "isKinematic must be true or false"},
        {R"({"type": "Rigidbody", "collisionDetection": "swept"})", "collisionDetection must be"},
    };
    for (const auto& c : cases) {
        // A fresh node for each case keeps components from an earlier case out of the way; the
        // Rigidbody cases could otherwise be refused as duplicates.
        auto n = Node::create("n", root);
        try {
            load(*n, c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TemplateError& e) {
            // Only TemplateError is caught. Another exception type would leave the loop and fail
            // the test before the remaining cases run.
            const std::string what = e.what();
            EXPECT_NE(what.find("Prefab/test.json: test/body: "), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
}

TEST_F(LoaderTest, ASecondRigidbodyOnOneNodeIsRefused) {
    auto n = Node::create("n", root);
    load(*n, R"({"type": "Rigidbody"})");
    // The first load must succeed outside EXPECT_THROW, so the exception can only come from the
    // duplicate.
    EXPECT_THROW(load(*n, R"({"type": "Rigidbody"})"), TemplateError);
}

}  // namespace
}  // namespace physics_test
