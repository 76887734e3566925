/*
 * Checks the scene tree without any physics: Euler angle conversion, parenting, lookup, activity,
 * destruction, sibling order, anchored UI placement and when behaviours run. Expected numbers are
 * worked out by hand from the left-hand values in each test. Most tests use loose nodes; only the
 * behaviour test needs the shared current scene, which it clears before and after use.
 */
#include "platform/scene/node.h"

#include <gtest/gtest.h>

#include "platform/scene/scene.h"

using namespace platform;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Euler, RoundTripsIntoZeroTo360) {
    // Covers negative angles, which have to come back wrapped, as -10 does as 350, and 359.5,
    // close to the excluded upper end.
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {-10, -20, -30}, {80, 200, 350}, {45, 90, 0}, {0, 359.5f, 0}};
    for (Vec3 e : cases) {
        const Quat q = Quat::euler(e);
        const Vec3 back = q.eulerAngles();
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.f);
            EXPECT_LT(a, 360.f);
        }
        // Compares rotations, not angles, because different Euler triples can describe the same
        // rotation.
        EXPECT_TRUE(sameRotation(Quat::euler(back), q, 1e-5f)) << e.x << " " << e.y << " " << e.z;
    }
    expectNear(Quat::euler({-10, -20, -30}).eulerAngles(), {350, 340, 330}, 1e-3f);
}

TEST(Euler, AppliesZThenXThenY) {
    // z first: (1,0,0) turned 90 about z is (0,1,0); then 90 about x is (0,0,1); then 90 about y is (1,0,0).
    expectNear(Quat::euler({90, 90, 90}) * Vec3{1, 0, 0}, {1, 0, 0});
    // Fixes the direction of a positive turn: 90 about y takes +z to +x.
    expectNear(Quat::euler({0, 90, 0}) * Vec3{0, 0, 1}, {1, 0, 0});
    expectNear(Quat::euler({0, 0, 90}) * Vec3{1, 0, 0}, {0, 1, 0});
}

TEST(Node, ReparentKeepsWorldOrLocalPlacement) {
    auto a = Node::create("a");
    a->setLocalPosition({1, 2, 3});
    a->setLocalEulerAngles({0, 90, 0});
    a->setLocalScale({2, 2, 2});
    auto c = Node::create("c");
    c->setLocalPosition({1, 0, 0});

    c->setParent(a, true);
    expectNear(c->position(), {1, 0, 0});
    // From a, c lies at (0, -2, -3). Undoing the 90 degree turn about y gives (3, -2, 0), and
    // dividing by the scale of 2 gives (1.5, -1, 0).
    expectNear(c->localPosition(), {1.5f, -1, 0});
    expectNear(c->lossyScale(), {1, 1, 1});

    auto b = Node::create("b");
    c->setParent(b, false);
    // With false the local numbers are kept as they are, so the world position may jump.
    expectNear(c->localPosition(), {1.5f, -1, 0});
    EXPECT_EQ(b->childCount(), 1u);
    EXPECT_EQ(a->childCount(), 0u);
}

TEST(Node, FindsByNameAndSlashPath) {
    auto root = Node::create("role");
    auto blood = Node::create("blood", root);
    auto bar = Node::create("bar", blood);
    bar->setActive(false);
    EXPECT_EQ(root->find("blood/bar"), bar);
    EXPECT_EQ(root->find("blood"), blood);
    // A plain name matches direct children only; bar is a grandchild and needs the slash path or
    // findDeep. Being inactive doesn't hide it from either.
    EXPECT_EQ(root->find("bar"), nullptr);
    EXPECT_EQ(root->findDeep("bar"), bar);
    // The path includes the top node's own name, while find() starts below it.
    EXPECT_EQ(bar->path(), "role/blood/bar");
}

TEST(Node, ActiveInHierarchyAndDestroy) {
    auto root = Node::create("r");
    auto child = Node::create("c", root);
    root->setActive(false);
    // The child's own flag is untouched; only the combined state follows the parent.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    root->setActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    root->destroy();
    // Destroying a node destroys its children and unlinks them. The shared pointers held here keep
    // both objects readable afterwards.
    EXPECT_TRUE(child->destroyed());
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(root->childCount(), 0u);
}

TEST(Node, SiblingOrder) {
    auto p = Node::create("p");
    auto a = Node::create("a", p), b = Node::create("b", p), c = Node::create("c", p);
    // The order becomes b, c, a, and moving c to index 0 below makes it c, b, a.
    a->setAsLastSibling();
    EXPECT_EQ(p->child(0), b);
    EXPECT_EQ(a->siblingIndex(), 2);
    c->setSiblingIndex(0);
    EXPECT_EQ(p->child(0), c);
}

TEST(RectTransform, AnchorsPlaceAndSizeUnderTheParent) {
    auto canvas = Node::createUI("canvas", nullptr);
    canvas->setSizeDelta({640, 1136});
    auto top = Node::createUI("top", canvas);
    auto& r = *top->rectTransform();
    // Both anchors lie on the parent's top edge and span its full width, so the width is the
    // parent's 640 plus a size delta of 0, while the height is the delta alone.
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    top->setSizeDelta({0, 100});
    top->setAnchoredPosition({0, -10});
    EXPECT_EQ(top->size().x, 640.f);
    EXPECT_EQ(top->size().y, 100.f);
    // The canvas's top edge is 1136 / 2 = 568 above its centre, and the anchored offset of -10
    // gives 558.
    expectNear(top->localPosition(), {0, 558, 0});
    // The anchored position stays when the parent grows; the local position follows.
    canvas->setSizeDelta({640, 1422});
    // Now 1422 / 2 - 10 = 701.
    expectNear(top->localPosition(), {0, 701, 0});
    top->setLocalPosition({5, 700, 0});
    EXPECT_EQ(top->anchoredPosition().x, 5.f);
    // Setting the local position works backwards to the anchored one: 700 - 711 = -11.
    EXPECT_EQ(top->anchoredPosition().y, -11.f);
}

namespace {
struct Counter : Behaviour {
    int starts = 0, updates = 0;
    void start() override { ++starts; }
    void update() override { ++updates; }
};
}  // namespace

TEST(Scene, BehavioursRunOnlyWhileLive) {
    Scene& scene = Scene::current();
    scene.clear();
    auto root = Node::create("root");
    scene.addRoot(root);
    auto child = Node::create("child", root);
    auto* b = child->addComponent<Counter>();
    auto loose = Node::create("loose");  // never in the scene
    auto* l = loose->addComponent<Counter>();
    scene.updateBehaviours();
    scene.updateBehaviours();
    // start() runs once, although there were two update passes.
    EXPECT_EQ(b->starts, 1);
    EXPECT_EQ(b->updates, 2);
    EXPECT_EQ(l->updates, 0);
    root->setActive(false);
    scene.updateBehaviours();
    EXPECT_EQ(b->updates, 2);
    root->setActive(true);
    // Without this reference, b could dangle after destroy() and reading its counter below would
    // be invalid.
    auto keep = b->shared_from_this();  // the node lets go of a destroyed component
    b->destroy();
    scene.updateBehaviours();
    EXPECT_EQ(b->updates, 2);
    scene.clear();
}
