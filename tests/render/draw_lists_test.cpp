// What the renderer gathers from the scene: UI batches, opacity, clipping, and
// 3D instancing, checked without GL.
#include "platform/render/draw_lists.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/camera.h"
#include "platform/scene/canvas.h"
#include "platform/scene/image.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/res/meshes.h"
#include "platform/scene/rect_mask.h"
#include "platform/scene/scene.h"
#include "platform/scene/ui_walk.h"

using namespace platform;

namespace {

// Fixture for the UI tests: each starts from one canvas whose reference resolution equals the 540
// x 960 screen, so the scale is 1 and UI units are screen pixels, with the canvas centre at (270,
// 480). Tests hang images under it and then look at what gather() returns.
class DrawLists : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene is shared by the whole process, so it is emptied first. The opacity test also
        // calls SetUp by hand for every case and relies on this being repeatable.
        Scene::current().clear();
        canvas = Node::createUI("Canvas", nullptr);
        Scene::current().addRoot(canvas);
        canvas->addComponent<Canvas>();
        canvas->addComponent<CanvasScaler>()->referenceResolution = {540, 960};
        // Has to follow the reference resolution being set. gather() does not apply the scalers
        // itself, so a test that changes the reference later must call this again.
        applyCanvasScalers(Scene::current(), 540, 960);
    }
    void TearDown() override { Scene::current().clear(); }

    // Adds a 10 x 10 image under the parent. Without a texture it gets no sprite and is still
    // drawn, as a plain coloured quad. The returned pointer is not owning: the component belongs
    // to its node and must not be used once the scene is cleared.
    Image* image(const NodePtr& parent, std::shared_ptr<Texture> tex = nullptr,
                 std::shared_ptr<Material> mat = nullptr) {
        auto n = Node::createUI("img", parent);
        n->setSizeDelta({10, 10});
        auto* img = n->addComponent<Image>();
        if (tex) {
            auto sp = std::make_shared<Sprite>();
            sp->texture = tex;
            sp->rect = {0, 0, 1, 1};
            img->sprite = sp;
        }
        img->material = std::move(mat);
        return img;
    }
    UiDrawList gather() {
        UiDrawList l;
        gatherUi(Scene::current(), l);
        return l;
    }

    NodePtr canvas;
};

// Each call makes a separate object with the same single white pixel, so two results can differ by
// identity only, which is what splits batches in the tests below.
std::shared_ptr<Texture> texture() {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 1;
    t->pixels = {255, 255, 255, 255};
    return t;
}

std::shared_ptr<Material> material(ShaderKind k) {
    auto m = std::make_shared<Material>();
    m->shader = k;
    return m;
}

TEST_F(DrawLists, ConsecutiveGraphicsShareABatchUntilTextureShaderOrClipChanges) {
    auto a = texture(), b = texture();
    auto grey = material(ShaderKind::UIGrey);
    image(canvas, a);
    image(canvas, a);
    image(canvas, b);                 // new texture
    image(canvas, b, grey);           // new shader
    image(canvas, b, grey);
    // The mask node carries no graphic of its own, so it adds nothing to the count of 7. The image
    // in it has the same texture and shader as its neighbours, which leaves the clip as the one
    // reason for a new batch.
    auto masked = Node::createUI("mask", canvas);
    masked->setSizeDelta({20, 20});
    masked->addComponent<RectMask>();
    image(masked, b, grey);           // clipped now
    image(canvas, b, grey);           // clip ends
    const UiDrawList l = gather();
    ASSERT_EQ(l.batches.size(), 5u);
    // Images per expected batch, in drawing order. A quad is two triangles, so 2 images give 12
    // indices and 1 gives 6. The last image matches the grey pair but cannot join it, because the
    // clipped one was drawn in between.
    const uint32_t quads[] = {2, 1, 2, 1, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(l.batches[i].indexCount, quads[i] * 6) << "batch " << i;
    EXPECT_EQ(l.batches[0].texture, a);
    EXPECT_EQ(l.batches[2].shader, ShaderKind::UIGrey);
    EXPECT_TRUE(l.batches[3].clipped);
    EXPECT_FALSE(l.batches[4].clipped);
    EXPECT_EQ(l.graphics, 7);
}

TEST_F(DrawLists, CanvasGroupsMultiplyOpacityDownTheTree) {
    struct Case {
        float outer, inner;
        bool innerIgnoresParent;
        int expectedAlpha;  // of a white image under both, 0..255; -1: not drawn
    };
    // The alphas multiply and are then rounded, not cut off: 0.5 * 255 = 127.5 gives 128, and 0.5
    // * 0.5 * 255 = 63.75 gives 64. In the fourth case the inner group ignores the outer 0.25 and
    // stays at 255. A zero at either level removes the image.
    const Case cases[] = {
        {1, 1, false, 255}, {0.5f, 1, false, 128}, {0.5f, 0.5f, false, 64},
        {0.25f, 1, true, 255}, {0, 1, false, -1}, {1, 0, false, -1},
    };
    for (const Case& c : cases) {
        Scene::current().clear();
        // Builds a new canvas for this case. Groups left from the previous one would add their own
        // vertices and break the count of 4.
        SetUp();
        auto outer = Node::createUI("outer", canvas);
        outer->addComponent<CanvasGroup>()->alpha = c.outer;
        auto inner = Node::createUI("inner", outer);
        auto* g = inner->addComponent<CanvasGroup>();
        g->alpha = c.inner;
        g->ignoreParentGroups = c.innerIgnoresParent;
        image(inner);
        const UiDrawList l = gather();
        // Fully faded means no vertices at all, not vertices with alpha 0, so there is no first
        // vertex to look at and the case ends here.
        if (c.expectedAlpha < 0) {
            EXPECT_TRUE(l.vertices.empty()) << c.outer << " " << c.inner;
            continue;
        }
        ASSERT_EQ(l.vertices.size(), 4u);
        EXPECT_EQ(l.vertices[0].a, c.expectedAlpha) << c.outer << " " << c.inner;
        EXPECT_EQ(l.vertices[0].r, 255);  // colour itself is not premultiplied
    }
}

TEST_F(DrawLists, InactiveSubtreesAreSkippedAndCanvasesDrawBySortingOrder) {
    auto hidden = Node::createUI("hidden", canvas);
    hidden->setActive(false);
    image(hidden);
    image(canvas)->color = {1, 0, 0, 1};
    auto top = Node::createUI("Top", nullptr);
    Scene::current().addRoot(top);
    top->addComponent<Canvas>()->sortingOrder = -1;  // drawn first despite coming later
    image(top)->color = {0, 0, 1, 1};
    const UiDrawList l = gather();
    // Two quads of four vertices; the hidden image adds none. Vertices 0 to 3 are the blue image
    // of the canvas with order -1, and 4 to 7 the red one of the default canvas.
    ASSERT_EQ(l.vertices.size(), 8u);
    EXPECT_EQ(l.vertices[0].b, 255);
    EXPECT_EQ(l.vertices[4].r, 255);
}

TEST_F(DrawLists, VerticesLandInScreenPixelsThroughTheScaler) {
    // Reference 640 x 1136 fitted to a 320-pixel-wide screen: half scale.
    canvas->getComponent<CanvasScaler>()->referenceResolution = {640, 1136};
    // Replaces the scale of 1 from SetUp: 320 / 640 and 568 / 1136 are both 0.5, so the result
    // does not depend on which side is fitted.
    applyCanvasScalers(Scene::current(), 320, 568);
    auto* img = image(canvas);
    img->node()->setAnchoredPosition({100, 0});
    img->node()->setSizeDelta({40, 20});
    const UiDrawList l = gather();
    ASSERT_EQ(l.vertices.size(), 4u);
    // Lower-left corner: canvas centre (160, 284) + (100 - 20, -10) * 0.5.
    EXPECT_FLOAT_EQ(l.vertices[0].x, 200);
    EXPECT_FLOAT_EQ(l.vertices[0].y, 279);
}

TEST_F(DrawLists, MaskClipsToItsScreenRectangleAndNestedMasksIntersect) {
    auto outer = Node::createUI("outer", canvas);
    outer->setSizeDelta({100, 100});
    outer->addComponent<RectMask>();
    auto inner = Node::createUI("inner", outer);
    inner->setAnchoredPosition({40, 0});
    inner->setSizeDelta({40, 40});
    inner->addComponent<RectMask>();
    image(inner);
    const UiDrawList l = gather();
    ASSERT_EQ(l.batches.size(), 1u);
    const Rect c = l.batches[0].clip;
    // The outer mask spans x 220..320, the inner 290..330: together 290..320.
    EXPECT_FLOAT_EQ(c.x, 290);
    EXPECT_FLOAT_EQ(c.w, 30);
    // Vertically the inner mask lies wholly within the outer one, 460..500 inside 430..530, so its
    // own height of 40 stays.
    EXPECT_FLOAT_EQ(c.y, 460);
    EXPECT_FLOAT_EQ(c.h, 40);
}

// A graphic that supplies its own meshes, one quad per texture, as a text spread over two font
// pages would.
class TwoPages : public Graphic {
public:
    std::shared_ptr<Texture> a = texture(), b = texture();
    bool populateSubMeshes(std::vector<UiSubMesh>& out) const override {
        out.push_back({a, {}});
        out.back().mesh.addRect({0, 0, 1, 1}, 0, 0, 1, 1, color);
        out.push_back({b, {}});
        out.back().mesh.addRect({1, 0, 1, 1}, 0, 0, 1, 1, color);
        out.back().mesh.indices.push_back(99);  // past the vertices: dropped, never drawn
        return true;
    }
};

TEST_F(DrawLists, AGraphicOfSeveralTexturesGivesABatchPerTexture) {
    auto n = Node::createUI("txt", canvas);
    auto* g = n->addComponent<TwoPages>();
    const UiDrawList l = gather();
    ASSERT_EQ(l.batches.size(), 2u);
    EXPECT_EQ(l.batches[0].texture, g->a);
    EXPECT_EQ(l.batches[1].texture, g->b);
    // Seven indices went in, counting the stray 99, and six must come out.
    EXPECT_EQ(l.batches[1].indexCount, 6u);
    // Indices are checked against the vertex list that both batches share, 8 vertices here, not
    // against each quad's own four.
    for (uint32_t i : l.indices) EXPECT_LT(i, l.vertices.size());
}

// ---- 3D

class SceneLists : public ::testing::Test {
protected:
    // Puts a camera at z = -10, without which nothing is gathered, and an empty root that the
    // tests fill with meshes. Larger z is farther away in these tests.
    void SetUp() override {
        Scene::current().clear();
        auto cam = Node::create("Main Camera");
        Scene::current().addRoot(cam);
        cam->setLocalPosition({0, 0, -10});
        cam->addComponent<Camera>();
        world = Node::create("world");
        Scene::current().addRoot(world);
    }
    void TearDown() override { Scene::current().clear(); }
    SceneDrawList gather() {
        SceneDrawList l;
        gatherScene(Scene::current(), l);
        return l;
    }
    NodePtr world;
};

TEST_F(SceneLists, CoinsSharingMeshAndSurfaceAreOneBatchWhateverTheirOwnMaterialsAndColours) {
    auto mesh = Meshes::cylinder(0.2f, 0.06f, 32);
    auto gold = std::make_shared<Material>();
    gold->metallic = 1;
    for (int i = 0; i < 2000; ++i) {
        auto n = Node::create("coin", world);
        // A grid of 40 columns and 50 rows: i / 40 is an integer division, so z runs from 0 to 4.9
        // in steps of 0.1 and gives the depth order something to sort.
        n->setLocalPosition({static_cast<float>(i % 40) * 0.1f, 0, static_cast<float>(i / 40) * 0.1f});
        auto* r = n->addComponent<MeshRenderer>(mesh, gold);
        if (i % 3 == 0) r->material().color = {1, 0.5f, 0.5f, 1};  // own instance, tinted
    }
    // Same mesh and material on layer 5, which the 3D list leaves out: the count below stays 2000,
    // not 2001.
    auto ui = Node::create("onUiLayer", world);
    ui->setLayer(5);
    ui->addComponent<MeshRenderer>(mesh, gold);
    const SceneDrawList l = gather();
    ASSERT_EQ(l.opaque.size(), 1u);
    EXPECT_EQ(l.opaque[0].instances.size(), 2000u);
    const auto tinted = std::count_if(l.opaque[0].instances.begin(), l.opaque[0].instances.end(),
                                      [](const MeshInstance& m) { return m.color.g == 0.5f; });
    // Multiples of 3 from 0 to 1998 make 667. The tint lives in the instance data, so it neither
    // splits the batch nor reaches the coins that share the gold material.
    EXPECT_EQ(tinted, 667);  // each keeps its own colour
    // Near to far from the camera at z = -10.
    EXPECT_LE(l.opaque[0].instances.front().model[14], l.opaque[0].instances.back().model[14]);
    EXPECT_TRUE(l.hasCasters);
}

TEST_F(SceneLists, SurfacesThatDifferSplitBatches) {
    auto mesh = Meshes::box({1, 1, 1});
    auto plain = std::make_shared<Material>();
    auto shiny = std::make_shared<Material>(*plain);
    shiny->smoothness = 0.9f;
    auto unlit = std::make_shared<Material>(*plain);
    unlit->shader = ShaderKind::Unlit;
    auto textured = std::make_shared<Material>(*plain);
    textured->mainTexture = texture();
    // The second plain box comes last yet joins the first one's batch: unlike UI graphics, opaque
    // meshes need not be neighbours to share one.
    for (auto& m : {plain, shiny, unlit, textured, plain})
        Node::create("box", world)->addComponent<MeshRenderer>(mesh, m);
    Node::create("ball", world)->addComponent<MeshRenderer>(Meshes::sphere(1, 32, 16), plain);
    auto noShadow = Node::create("box", world)->addComponent<MeshRenderer>(mesh, plain);
    noShadow->castShadows = false;
    // Seven renderers give six batches: plain (two boxes), shiny, unlit, textured, the ball for
    // its other mesh, and the box that casts no shadow.
    EXPECT_EQ(gather().opaque.size(), 6u);
}

// Back faces are culled only where they can never be seen: on closed, opaque
// meshes that no negative scale has turned inside out.
TEST_F(SceneLists, OnlyClosedOpaqueUnmirroredMeshesAreCulled) {
    auto box = Meshes::box({1, 1, 1});
    // A profile of two points turned round the axis gives a strip with open edges, whose inside
    // can be seen.
    auto band = Meshes::lathe({{1.55f, 0.3f}, {1.7f, 0.28f}}, 16);
    auto plain = std::make_shared<Material>();
    auto glass = std::make_shared<Material>(*plain);
    glass->color.a = 0.5f;
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        Vec3 scale;
        bool twoSided;
    };
    // What counts is the sign of the three scales multiplied. {-1, 1, 1} gives -1 and turns the
    // faces inside out; {-1, -1, 1} gives +1, which is only a half turn, so culling is right
    // again.
    const Case cases[] = {
        {"closed box", box, plain, {1, 1, 1}, false},
        {"stretched box", box, plain, {2, 0.5f, 1}, false},
        {"mirrored box", box, plain, {-1, 1, 1}, true},
        {"box mirrored twice", box, plain, {-1, -1, 1}, false},
        {"see-through box", box, glass, {1, 1, 1}, true},
        {"open band", band, plain, {1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        while (world->childCount() > 0) world->child(world->childCount() - 1)->destroy();
        auto n = Node::create(c.what, world);
        n->setLocalScale(c.scale);
        n->addComponent<MeshRenderer>(c.mesh, c.material);
        const SceneDrawList l = gather();
        // Alpha 0.5 sends the glass box to the transparent list; the other cases land in the
        // opaque one.
        const auto& list = c.material == glass ? l.transparent : l.opaque;
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list[0].key.twoSided, c.twoSided) << c.what;
    }
}

TEST_F(SceneLists, TransparentSurfacesDrawFarToNear) {
    auto mesh = Meshes::box({1, 1, 1});
    auto glass = std::make_shared<Material>();
    glass->color.a = 0.5f;
    auto glow = std::make_shared<Material>();
    glow->shader = ShaderKind::Additive;
    // Added out of order on purpose, at distances 11, 15 and 13 from the camera, so the insertion
    // order cannot pass for the sorted one.
    for (float z : {1.f, 5.f, 3.f}) {
        auto n = Node::create("pane", world);
        n->setLocalPosition({0, 0, z});
        n->addComponent<MeshRenderer>(mesh, glass);
    }
    auto far = Node::create("glow", world);
    far->setLocalPosition({0, 0, 20});
    far->addComponent<MeshRenderer>(mesh, glow);
    const SceneDrawList l = gather();
    EXPECT_TRUE(l.opaque.empty());
    EXPECT_FALSE(l.hasCasters);  // transparent surfaces cast no shadow
    // Sorting works on two levels: the glow at z = 20 is farthest, so its batch comes first
    // although it was added last, and within the glass batch the panes run 5, 3, 1.
    ASSERT_EQ(l.transparent.size(), 2u);
    EXPECT_EQ(l.transparent[0].key.shader, ShaderKind::Additive);
    const auto& panes = l.transparent[1].instances;
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_FLOAT_EQ(panes[0].model[14], 5);
    EXPECT_FLOAT_EQ(panes[2].model[14], 1);
}

TEST_F(SceneLists, NormalsStayPerpendicularUnderNonUniformScale) {
    auto n = Node::create("squashed", world);
    n->setLocalScale({4, 1, 1});
    n->setLocalEulerAngles({0, 0, 30});
    n->addComponent<MeshRenderer>(Meshes::box({1, 1, 1}), std::make_shared<Material>());
    const SceneDrawList l = gather();
    const MeshInstance& inst = l.opaque.at(0).instances.at(0);
    // A surface tangent and the normal of a 45° face, both through the model.
    Mat4 m;
    std::copy(inst.model, inst.model + 16, m.m);
    // Before the rotation the tangent becomes (4, -1, 0) and the right normal (1/4, 1, 0), whose
    // dot product is 1 - 1 = 0. Sending the normal through the model matrix instead would give (4,
    // 1, 0) and a dot product of 15. The rotation turns both alike and changes neither result.
    const Vec3 tangent = m.transformVector({1, -1, 0});
    const float* k = inst.normal;
    // The normal matrix is stored by columns, so multiplying by (1, 1, 0) adds the first column to
    // the second. Its length is not checked, only its direction.
    const Vec3 nrm{k[0] + k[3], k[1] + k[4], k[2] + k[5]};  // N * (1, 1, 0)
    EXPECT_NEAR(dot(tangent, nrm), 0, 1e-4f);
}

TEST_F(SceneLists, NoCameraNoScene) {
    // The box added next would otherwise be drawn, so the empty list can be put down to the lost
    // camera.
    Scene::current().findRoot("Main Camera")->destroy();
    Node::create("box", world)->addComponent<MeshRenderer>(Meshes::box({1, 1, 1}), nullptr);
    const SceneDrawList l = gather();
    EXPECT_EQ(l.camera, nullptr);
    EXPECT_TRUE(l.opaque.empty());
}

}  // namespace
