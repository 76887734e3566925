/*
 * Loads the scene and material files kept in the source tree and checks that they contain the
 * nodes, components and materials listed here. The scene test swaps in resources that have an
 * answer for any sprite, material or font name, so only structure can make it fail. The material
 * test goes through Assets and expects an empty log. Both point the global assets directory at the
 * source tree for a while and put the previous one back.
 */
#include "platform/res/scene_file.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/res/assets.h"
#include "platform/res/assets_dir.h"
#include "platform/res/template.h"
#include "platform/scene/camera.h"
#include "platform/scene/canvas.h"
#include "platform/scene/scene.h"
#include "tests/res/test_resources.h"

namespace {

// Resources that answer every name, so that the committed scene is checked for
// its structure without the built art and fonts.
class AnyResources : public TestResources {
public:
    // A known name gives its own sprite, any other falls back to one fixed sprite. The result is
    // therefore not null, and a reference to art that is not built does not stop the parse.
    std::shared_ptr<platform::Sprite> sprite(const std::string& ref) const override {
        auto s = TestResources::sprite(ref);
        return s ? s : sprites.at("ui/金币");
    }
    std::shared_ptr<platform::Material> material(const std::string& name) const override {
        auto m = TestResources::material(name);
        return m ? m : materials.at("金");
    }
    // Every font name succeeds: the asset carries the requested name, an empty text and a borrowed
    // sprite.
    std::shared_ptr<platform::FontAsset> font(const std::string& name) const override {
        auto f = std::make_shared<platform::FontAsset>();
        f->name = name;
        f->fnt = std::make_shared<platform::TextAsset>();
        f->sprite = sprites.at("ui/金币");
        return f;
    }
};

}  // namespace

TEST(SceneFile, TheCommittedSceneHasEveryNodeTheShellNeeds) {
    // The text component is the text library's; a stand-in checks nothing here.
    platform::ComponentLoaders::add("Txt", [](platform::Node&, const nlohmann::json&, const platform::TemplateContext&) {});
    // The board's bodies and colliders are the physics world's components.
    platform::Physics::registerLoaders();
    // Component loaders are registered by now, as a template with an unknown component type is
    // refused.
    const auto previous = platform::AssetsDir::get();
    platform::AssetsDir::set(SG_SOURCE_ASSETS);
    // Roots left by another test could satisfy the name lookups below, so the scene starts empty.
    platform::Scene::current().clear();
    static AnyResources resources;
    const auto roots = platform::SceneFile::load("main", resources);
    // Put back before the checks, so that a fatal assertion further down cannot leave the
    // directory changed for other tests.
    platform::AssetsDir::set(previous);

    auto& scene = platform::Scene::current();
    for (const char* name : {"Canvas", "Sdk", "Main Camera", "d3"}) EXPECT_TRUE(scene.findRoot(name)) << name;
    auto canvas = scene.findRoot("Canvas");
    EXPECT_TRUE(canvas->getComponent<platform::Canvas>());
    EXPECT_EQ(canvas->getComponent<platform::CanvasScaler>()->referenceResolution, (platform::Vec2{640, 1136}));
    auto container = canvas->find("container");
    // Everything after this reads through container, so its absence ends the test here.
    ASSERT_TRUE(container);
    // Paths are relative to container, with a slash for each level down.
    for (const char* path : {"debugInfo", "toast", "toast/txt", "pages/container", "pages/disable", "popups/container1",
                             "popups/black", "popups/container2", "popups/disable", "moneysContainer1/moneys",
                             "moneysContainer2"})
        EXPECT_TRUE(container->find(path)) << path;
    EXPECT_TRUE(container->find("toast")->getComponent<platform::CanvasGroup>());
    EXPECT_TRUE(container->find("popups/container2")->getComponent<platform::CanvasGroup>());
    EXPECT_TRUE(scene.findRoot("Main Camera")->getComponent<platform::Camera>());
    // Layer 5 is the one that UI nodes go on.
    EXPECT_EQ(container->layer(), 5);
    scene.clear();
}

TEST(SceneFile, TheCommittedMaterialsIncludeTheTwoUiMaterials) {
    const auto previous = platform::AssetsDir::get();
    platform::AssetsDir::set(SG_SOURCE_ASSETS);
    // Materials loaded earlier from another folder are dropped, so that the lookups see only the
    // source tree.
    platform::Assets::clear();
    std::vector<std::string> errors;
    // Any message at all counts as an error here, whatever its level.
    platform::Log::setSink([&](platform::LogLevel, std::string_view m) { errors.emplace_back(m); });
    // Loading the folder first is what lets the lookups by name below find their materials.
    const auto mats = platform::Assets::materials("Shader");
    platform::Log::setSink(nullptr);
    // The message is evaluated only when the check fails, and then the vector has a first element.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(platform::Assets::material("Default UI Material")->shader, platform::ShaderKind::UIDefault);
    EXPECT_EQ(platform::Assets::material("UI-Grey")->shader, platform::ShaderKind::UIGrey);
    // The folder must hold at least one material besides the two for the UI.
    EXPECT_GT(mats.size(), 2u);
    // Clearing again keeps the source tree's materials from showing up in later tests.
    platform::Assets::clear();
    platform::AssetsDir::set(previous);
}
