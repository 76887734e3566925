/*
 * Parses node trees from JSON into templates and checks the clones made from them. Parsing
 * validates the text and resolves sprites and materials through the shared test resources;
 * instantiate then builds a fresh tree each time, under a parent if one is given. The tests cover
 * which parts clones share and which they own, how names and layers are inherited, and how errors
 * name file, node and fault. Scene files go through the same machinery with one template for each
 * root. Both parse and instantiate report failure by throwing TemplateError.
 */
#include "platform/res/template.h"

#include <gtest/gtest.h>

#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "tests/res/test_resources.h"

using platform::Node;
using platform::NodePtr;
using platform::Template;
using platform::TemplateError;

namespace {

// Built on first use and kept until the program ends, so the tests all look names up in the same
// objects.
const TestResources& resources() {
    static TestResources r;
    return r;
}

// The file path is not opened. It supplies the name for a root without one and the prefix of error
// messages.
std::shared_ptr<const Template> parse(const std::string& json, const std::string& file = "Prefab/Test.json") {
    return Template::parse(json, file, resources());
}

// The root has no name, so the clone's name has to come from the file path. The glow child sets
// its own layer, which must win over that of the root.
const char* kCoin = R"({
  "layer": 0,
  "children": [
    {"name": "body", "position": [0, 0.1, 0], "rotation": [90, 0, 0], "scale": 2,
     "components": [{"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.2, "height": 0.06},
                     "material": "金"}]},
    {"name": "glow", "active": false, "layer": 7}
  ]
})";

}  // namespace

TEST(Template, ClonesAreIndependentTreesNamedAfterTheTemplate) {
    auto t = parse(kCoin, "Prefab/金币.json");
    EXPECT_EQ(t->name(), "金币");
    NodePtr parent = Node::create("d3");
    parent->setLayer(0);
    // Two clones of one template under one parent. They may carry the same name.
    NodePtr a = t->instantiate(parent), b = t->instantiate(parent);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name(), "金币");
    EXPECT_EQ(b->name(), "金币");
    EXPECT_EQ(parent->childCount(), 2u);

    NodePtr bodyA = a->find("body"), bodyB = b->find("body");
    ASSERT_TRUE(bodyA && bodyB);
    EXPECT_NE(bodyA, bodyB);
    EXPECT_FLOAT_EQ(bodyA->localPosition().y, 0.1f);
    EXPECT_FLOAT_EQ(bodyA->localScale().x, 2.f);
    EXPECT_NEAR(bodyA->localEulerAngles().x, 90.f, 1e-3f);
    // An inactive child is still cloned and can be found by name; only its active flag is off.
    EXPECT_FALSE(a->find("glow")->activeSelf());
    EXPECT_EQ(a->find("glow")->layer(), 7);

    // Meshes and shared materials are shared; material() gives each renderer its own copy.
    auto* ra = bodyA->getComponent<platform::MeshRenderer>();
    auto* rb = bodyB->getComponent<platform::MeshRenderer>();
    ASSERT_TRUE(ra && rb);
    // Comparing pointers, not contents: both clones refer to one mesh object.
    EXPECT_EQ(ra->mesh, rb->mesh);
    EXPECT_EQ(ra->sharedMaterial(), rb->sharedMaterial());
    // Asking for material() gives this renderer its private copy, so the red goes there and not
    // into the shared material.
    ra->material().color = {1, 0, 0, 1};
    // The other renderer still draws with the shared material, which has stayed white.
    EXPECT_EQ(rb->drawMaterial()->color, (platform::Color{1, 1, 1, 1}));

    // Changing one clone leaves the other alone.
    bodyA->setLocalPosition({5, 5, 5});
    EXPECT_FLOAT_EQ(bodyB->localPosition().x, 0.f);
}

TEST(Template, UiNodesAndTheirComponents) {
    auto t = parse(R"({
      "name": "Toast", "rect": {"sizeDelta": [300, 60]},
      "components": [{"type": "CanvasGroup", "alpha": 0.5},
                     {"type": "Image", "sprite": "ui/按钮", "imageType": "sliced", "color": "#ff000080"}],
      "children": [{"name": "txt", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -10],
                    "anchoredPosition": [0, 2]}}]
    })");
    NodePtr canvas = Node::createUI("Canvas", nullptr);
    // The layer is set before cloning, because nodes that give none take that of their parent at
    // that moment.
    canvas->setLayer(5);
    NodePtr n = t->instantiate(canvas);
    EXPECT_EQ(n->layer(), 5);
    EXPECT_EQ(n->find("txt")->layer(), 5);
    // With both anchors at one point, sizeDelta is the size itself.
    EXPECT_EQ(n->size(), (platform::Vec2{300, 60}));
    // Anchors from 0 to 1 stretch the child over its parent, and sizeDelta is added to that: 300 -
    // 20 = 280 and 60 - 10 = 50.
    EXPECT_EQ(n->find("txt")->size(), (platform::Vec2{280, 50}));
    EXPECT_FLOAT_EQ(n->find("txt")->anchoredPosition().y, 2.f);
    EXPECT_FLOAT_EQ(n->getComponent<platform::CanvasGroup>()->alpha, 0.5f);
    auto* img = n->getComponent<platform::Image>();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->sprite->name, "按钮");
    EXPECT_EQ(img->type, platform::Image::Type::Sliced);
    // The last two hex digits are the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(img->color.a, 128 / 255.f, 1e-6f);
    // A parentless UI template goes on the UI layer.
    EXPECT_EQ(t->instantiate()->layer(), 5);
}

TEST(Template, BrokenTemplatesNameTheFileTheNodeAndTheFault) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A message reads as file, node path and fault, the path starting at the root's name, here Bad
    // from Bad.json. A child without a name is reported under its parent, since it has no path of
    // its own. The two huge numbers fail at different stages: 1e300 is valid JSON but too large
    // for a float, while 1e999 is too large even for a double and is refused as JSON.
    const Case cases[] = {
        {R"({"children": [{"name": "a", "components": [{"type": "Rigidbdy"}]}]})",
         "Prefab/Bad.json: Bad/a: unknown component type \"Rigidbdy\""},
        {R"({"children": [{"name": "a", "position": [1, 2]}]})", "Prefab/Bad.json: Bad/a: node: position: expected 3 numbers"},
        {R"({"children": [{"name": "a", "postion": [1, 2, 3]}]})", "Bad/a: node: unknown field \"postion\""},
        {R"({"children": [{"name": "a", "children": [{"name": "b", "rect": {}, "components": [{"type": "Image", "sprite": "ui/无"}]}]}]})",
         "Bad/a/b: unknown sprite \"ui/无\""},
        {R"({"components": [{"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": -1}, "material": "金"}]})",
         "Bad: mesh sphere: radius must be greater than 0"},
        {R"({"components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 1, 1]}, "material": "木"}]})",
         "Bad: unknown material \"木\""},
        {R"({"components": [{"type": "Image"}]})", "Bad: Image: needs a UI node"},
        {R"({"rect": {}, "position": [0, 0, 0]})", "Bad: node: position: a UI node is placed by rect.anchoredPosition"},
        {R"({"layer": 40})", "Bad: node: layer: expected a layer from 0 to 31"},
        {R"({"position": [1e300, 0, 0]})", "Bad: node: position: expected 3 numbers"},
        {R"({"rect": {}, "components": [{"type": "Image", "fillAmount": 2}]})", "Bad: Image: fillAmount: expected 0 to 1"},
        {R"({"rect": {}, "components": [{"type": "Image", "colour": [1, 1, 1]}]})", "Bad: Image: unknown field \"colour\""},
        {R"({"children": [{"position": [0, 0, 0]}]})", "Bad: node: name: missing"},
        {R"({"children": {"name": "a"}})", "Bad: node: children: expected a list"},
        {R"({"name": "Bad", )", "Prefab/Bad.json: invalid JSON"},
        {R"({"position": [1e999, 0, 0]})", "Prefab/Bad.json: invalid JSON"},
        {R"([1, 2])", "Bad: a node must be an object"},
    };
    for (const Case& c : cases) {
        try {
            // The result is dropped, since the faults must already show while parsing and not only
            // when a clone is made.
            parse(c.json, "Prefab/Bad.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << "message: " << e.what() << "\nexpected: " << c.expected;
        }
    }
}

TEST(Template, AScaleMayBeOneNumberOrThree) {
    auto t = parse(R"({"scale": [1, 2, 3], "children": [{"name": "c", "scale": 0.5}]})");
    NodePtr n = t->instantiate();
    EXPECT_EQ(n->localScale(), (platform::Vec3{1, 2, 3}));
    // A single number scales all three axes alike, so 0.5 becomes (0.5, 0.5, 0.5).
    EXPECT_EQ(n->find("c")->localScale(), (platform::Vec3{0.5f, 0.5f, 0.5f}));
}

TEST(Template, InPlaceMaterialsAreSharedByEqualDescriptions) {
    auto t = parse(R"({"children": [
      {"name": "a", "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
                                    "material": {"color": "#8b1a1a", "metallic": 0.1, "smoothness": 0.8}}]},
      {"name": "b", "components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
                                    "material": {"color": "#8b1a1a", "metallic": 0.1, "smoothness": 0.8}}]}]})");
    NodePtr n = t->instantiate();
    auto* a = n->find("a")->getComponent<platform::MeshRenderer>();
    auto* b = n->find("b")->getComponent<platform::MeshRenderer>();
    // Two separate but equal descriptions end up as one material object.
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_FLOAT_EQ(a->sharedMaterial()->smoothness, 0.8f);
    // Colour channels are the hex bytes divided by 255, so 0x8b gives 139 / 255, about 0.545.
    EXPECT_NEAR(a->sharedMaterial()->color.r, 0x8b / 255.f, 1e-6f);
}

TEST(Template, SceneFileGivesOneTemplatePerRoot) {
    auto roots = Template::parseScene(R"({"roots": [
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "match": 0}],
       "children": [{"name": "container", "rect": {}}]},
      {"name": "Main Camera", "position": [0, 5, -10], "components": [{"type": "Camera", "fieldOfView": 50}]},
      {"name": "d3"}]})",
                                      "Scene/main.json", resources());
    // The templates come in the order of the list, which the indexing below relies on.
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name(), "Canvas");
    EXPECT_EQ(roots[1]->name(), "Main Camera");
    EXPECT_EQ(roots[2]->name(), "d3");
    EXPECT_TRUE(roots[0]->instantiate()->find("container"));
    // A prefab's root may fall back on its file name, but a root in a scene file must give its
    // own.
    EXPECT_THROW(Template::parseScene(R"({"roots": [{"rect": {}}]})", "Scene/main.json", resources()), TemplateError);
    // A misspelled roots key is an error and does not pass for a scene without roots.
    EXPECT_THROW(Template::parseScene(R"({"root": []})", "Scene/main.json", resources()), TemplateError);
}

TEST(Template, ALoaderFailingAtCloneTimeLeavesNothingUnderTheParent) {
    // Static, so the loader can read it without a capture. The loader also stays registered after
    // this test, when a local variable would be gone.
    static bool failNow = false;
    platform::ComponentLoaders::add("TestFlaky", [](Node&, const nlohmann::json&, const platform::TemplateContext& ctx) {
        if (failNow) platform::ComponentLoaders::fail(ctx, "gone");
    });
    // The flag is still false here, so the template parses whether or not the loader already runs
    // at this stage. Node a comes before the failing b, which means part of the tree exists when
    // the error is thrown.
    auto t = parse(R"({"children": [{"name": "a"}, {"name": "b", "components": [{"type": "TestFlaky"}]}]})");
    NodePtr parent = Node::create("p");
    failNow = true;
    EXPECT_THROW(t->instantiate(parent), TemplateError);
    // The half-built clone must not stay attached: the parent is as empty as before the call.
    EXPECT_EQ(parent->childCount(), 0u);
    failNow = false;
    // The same template works once the cause is gone, so a failed clone does not damage it.
    EXPECT_TRUE(t->instantiate(parent));
}
