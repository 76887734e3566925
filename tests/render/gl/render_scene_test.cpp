// Draws a small scene in a real window on a private X server and checks the
// pixels of the screenshot the engine writes after its last frame.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/core/frame.h"
#include "platform/engine/engine.h"
#include "platform/engine/virtual_display.h"
#include "platform/render/renderer.h"
#include "platform/scene/camera.h"
#include "platform/scene/canvas.h"
#include "platform/scene/graphic.h"
#include "platform/scene/image.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/res/assets.h"
#include "platform/res/meshes.h"
#include "platform/scene/rect_mask.h"
#include "platform/scene/scene.h"
#include "text/txt.h"

using namespace platform;

namespace {

constexpr int kW = 540, kH = 960;

struct Png {
    int w = 0, h = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
    // A pixel by screen position (origin bottom-left, as the UI measures).
    Color at(float sx, float sy) const {
        const int x = static_cast<int>(sx), y = h - 1 - static_cast<int>(sy);
        if (x < 0 || y < 0 || x >= w || y >= h) {
            ADD_FAILURE() << "pixel (" << sx << ", " << sy << ") is off the picture";
            return {-1, -1, -1, -1};
        }
        const unsigned char* p = px.get() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    }
};

Png load(const std::string& path) {
    Png p;
    int n = 0;
    p.px.reset(stbi_load(path.c_str(), &p.w, &p.h, &n, 4));
    return p;
}

float luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

class RenderScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new VirtualDisplay;
        if (!display_->start(why_, 1280, 1024)) why_ = "no virtual display: " + why_;
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        if (!display_->running()) GTEST_SKIP() << why_;
        Scene::current().clear();
        Frame::reset();
    }
    void TearDown() override {
        Scene::current().clear();
        Frame::reset();
    }

    // Centre of a UI node's rectangle on screen.
    static Vec2 centre(const NodePtr& n) {
        const Rect r = n->rect();
        const Vec3 p = n->transformPoint({r.x + r.w / 2, r.y + r.h / 2, 0});
        return {p.x, p.y};
    }
    static Vec2 point(const NodePtr& n, float fx, float fy) {
        const Rect r = n->rect();
        const Vec3 p = n->transformPoint({r.x + r.w * fx, r.y + r.h * fy, 0});
        return {p.x, p.y};
    }

    static inline VirtualDisplay* display_ = nullptr;
    static inline std::string why_;
};

NodePtr uiImage(const char* name, const NodePtr& parent, Vec2 pos, Vec2 size, Color c) {
    auto n = Node::createUI(name, parent);
    n->setLayer(5);
    n->setAnchoredPosition(pos);
    n->setSizeDelta(size);
    n->addComponent<Image>()->color = c;
    return n;
}

TEST_F(RenderScene, DrawsLitMeshShadowsAndEveryKindOfUiGraphic) {
    Scene& scene = Scene::current();
    // 3D: a camera above and in front, a warm key light from the upper left, a
    // floor, a gold ball and a stack of coins.
    auto cam = Node::create("Main Camera");
    scene.addRoot(cam);
    cam->setLocalPosition({0, 3.2f, -5.5f});
    cam->setLocalEulerAngles({28, 0, 0});
    auto* camera = cam->addComponent<Camera>();
    camera->fieldOfView = 50;

    auto sun = Node::create("Sun");
    scene.addRoot(sun);
    sun->setLocalEulerAngles({50, 60, 0});  // shines down and towards +x: the ball's left is lit
    sun->addComponent<Light>()->intensity = 1.6f;

    auto world = Node::create("d3");
    scene.addRoot(world);
    auto lacquer = std::make_shared<Material>();
    lacquer->color = {0.55f, 0.12f, 0.08f, 1};
    lacquer->smoothness = 0.6f;
    auto floor = Node::create("floor", world);
    floor->addComponent<MeshRenderer>(Meshes::plane({8, 8}), lacquer);

    auto gold = std::make_shared<Material>();
    gold->color = {1.0f, 0.78f, 0.34f, 1};
    gold->metallic = 1;
    gold->smoothness = 0.75f;
    auto ball = Node::create("ball", world);
    ball->setLocalPosition({-0.8f, 0.7f, 0});
    ball->addComponent<MeshRenderer>(Meshes::sphere(0.7f, 48, 24), gold);
    auto coin = Meshes::cylinder(0.4f, 0.12f, 40);
    for (int i = 0; i < 6; ++i) {
        auto c = Node::create("coin", world);
        c->setLocalPosition({1.2f + 0.03f * static_cast<float>(i % 2), 0.06f + 0.121f * static_cast<float>(i), 0.3f});
        c->addComponent<MeshRenderer>(coin, gold);
    }

    // UI over it.
    auto canvas = Node::createUI("Canvas", nullptr);
    scene.addRoot(canvas);
    canvas->setLayer(5);
    canvas->addComponent<Canvas>();
    canvas->addComponent<CanvasScaler>();  // 640 x 1136, fit the width
    auto red = uiImage("red", canvas, {-200, 480}, {160, 100}, {1, 0, 0, 1});
    auto fill = uiImage("fill", canvas, {0, 480}, {160, 100}, {0, 1, 0, 1});
    auto* fillImg = fill->getComponent<Image>();
    fillImg->type = Image::Type::Filled;
    fillImg->fillMethod = Image::FillMethod::Horizontal;
    fillImg->fillAmount = 0.5f;
    auto grey = uiImage("grey", canvas, {200, 480}, {160, 100}, {1, 0.2f, 0.2f, 1});
    auto greyMat = std::make_shared<Material>();
    greyMat->name = "UI-Grey";
    greyMat->shader = ShaderKind::UIGrey;
    grey->getComponent<Image>()->material = greyMat;

    auto backing = uiImage("backing", canvas, {-200, 340}, {160, 100}, {0, 0, 0, 1});
    auto group = Node::createUI("group", canvas);
    group->setAnchoredPosition({-200, 340});
    group->addComponent<CanvasGroup>()->alpha = 0.5f;
    auto blue = uiImage("blue", group, {0, 0}, {160, 100}, {0, 0, 1, 1});

    auto textNode = Node::createUI("text", canvas);
    textNode->setAnchoredPosition({100, 340});
    textNode->setSizeDelta({300, 50});
    // The game's own body font, baked into the build's assets.
    auto font = Assets::font("正文");
    ASSERT_TRUE(font) << "the build's fonts are missing";
    auto* text = textNode->addComponent<Txt>();
    text->fntAsset(font->fnt);
    text->sprite(font->sprite);
    text->fontSize(40);
    text->text("三国推币机");
    text->color = {1, 1, 0.6f, 1};

    // A masked viewport whose content hangs out below it.
    auto viewport = uiImage("viewport", canvas, {0, -300}, {300, 120}, {0.1f, 0.1f, 0.1f, 1});
    viewport->addComponent<RectMask>();
    auto content = uiImage("content", viewport, {0, -60}, {200, 300}, {1, 0.5f, 0, 1});

    const std::string shot = (std::filesystem::temp_directory_path() / "sg_render_scene.png").string();
    std::filesystem::remove(shot);
    EngineOptions o;
    o.width = kW;
    o.height = kH;
    o.screenshot = shot;
    Engine engine(o);
    ASSERT_TRUE(engine.start()) << engine.error();
    ASSERT_EQ(engine.run(2), 2);
    ASSERT_TRUE(engine.screenshotWritten()) << engine.error();
    if (const char* keep = std::getenv("SG_KEEP_SCREENSHOT")) std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);

    const Png png = load(shot);
    ASSERT_EQ(png.w, kW);
    ASSERT_EQ(png.h, kH);
    auto near = [](Color a, Color b, float tol = 0.04f) {
        return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
    };
    auto show = [](Color c) {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
    };

    // Plain image, at the top of the picture (rows in the right order).
    EXPECT_TRUE(near(png.at(centre(red).x, centre(red).y), {1, 0, 0, 1})) << show(png.at(centre(red).x, centre(red).y));
    // Filled to one half: the left quarter is green, the right quarter is not.
    EXPECT_TRUE(near(png.at(point(fill, 0.25f, 0.5f).x, point(fill, 0.25f, 0.5f).y), {0, 1, 0, 1}));
    EXPECT_FALSE(near(png.at(point(fill, 0.75f, 0.5f).x, point(fill, 0.75f, 0.5f).y), {0, 1, 0, 1}, 0.3f));
    // Greyed: equal channels at the colour's luminance.
    const Color g = png.at(centre(grey).x, centre(grey).y);
    EXPECT_NEAR(g.r, g.g, 0.02f) << show(g);
    EXPECT_NEAR(g.g, g.b, 0.02f) << show(g);
    EXPECT_NEAR(g.r, 0.299f + 0.2f * (0.587f + 0.114f), 0.03f) << show(g);
    // Faded group: half blue over black.
    EXPECT_TRUE(near(png.at(centre(blue).x, centre(blue).y), {0, 0, 0.5f, 1}, 0.03f))
        << show(png.at(centre(blue).x, centre(blue).y));
    // Text: strokes in the text colour, and what is behind between them.
    int glyphPixels = 0, others = 0;
    for (float fy = 0.05f; fy < 1; fy += 0.05f)
        for (float fx = 0.01f; fx < 1; fx += 0.01f) {
            const Vec2 p = point(textNode, fx, fy);
            (near(png.at(p.x, p.y), {1, 1, 0.6f, 1}, 0.1f) ? glyphPixels : others)++;
        }
    EXPECT_GT(glyphPixels, 40);
    EXPECT_GT(others, 500);
    // Mask: the content shows inside the viewport and not below it.
    EXPECT_TRUE(near(png.at(point(viewport, 0.5f, 0.3f).x, point(viewport, 0.5f, 0.3f).y), {1, 0.5f, 0, 1}));
    const Vec2 below = point(content, 0.5f, 0.1f);
    EXPECT_FALSE(near(png.at(below.x, below.y), {1, 0.5f, 0, 1}, 0.2f)) << show(png.at(below.x, below.y));

    // 3D: the ball's lit side (towards the light, -x) is brighter than its far side.
    Renderer* r = engine.renderer();
    ASSERT_NE(r, nullptr);
    const float aspect = static_cast<float>(kW) / kH;
    const Mat4 vp = camera->projectionMatrix(aspect) * camera->viewMatrix();
    auto project = [&](Vec3 w) {
        const Vec3 ndc = vp.transformPoint(w);  // divides by w
        return Vec2{(ndc.x * 0.5f + 0.5f) * kW, (ndc.y * 0.5f + 0.5f) * kH};
    };
    const Vec3 bc = ball->position();
    const Vec2 lit = project(bc + Vec3{-0.45f, 0.3f, -0.4f});
    const Vec2 dark = project(bc + Vec3{0.45f, -0.3f, -0.4f});
    EXPECT_GT(luminance(png.at(lit.x, lit.y)), luminance(png.at(dark.x, dark.y)) + 0.15f)
        << show(png.at(lit.x, lit.y)) << " vs " << show(png.at(dark.x, dark.y));
    // The ball casts a shadow on the floor on its far side from the light.
    const Vec2 shade = project({bc.x + 1.1f, 0.0f, bc.z + 0.9f});
    const Vec2 open = project({bc.x - 0.5f, 0.0f, bc.z - 1.6f});
    EXPECT_LT(luminance(png.at(shade.x, shade.y)), luminance(png.at(open.x, open.y)) * 0.8f)
        << show(png.at(shade.x, shade.y)) << " vs " << show(png.at(open.x, open.y));
    // Every coin shares one mesh and one material: one draw call for the stack.
    EXPECT_EQ(r->stats().meshInstances, 8);
    EXPECT_EQ(r->stats().drawCalls3d, 3);
}

}  // namespace
