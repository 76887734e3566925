/*
 * Exercises the name-keyed stores of prefabs, sprites, materials and sounds. The smaller tests
 * fill one store by hand and probe its lookups, found and missing; the last writes an assets
 * folder, runs loadRegistries over it and follows a sprite from its atlas into an instantiated
 * prefab. The stores are static and outlive a test, so the fixture empties them between tests.
 */
#include <gtest/gtest.h>

#include "context/const.h"
#include "platform/audio/audio.h"
#include "platform/res/assets.h"
#include "platform/scene/scene.h"
#include "runtime/atlas.h"
#include "runtime/mats.h"
#include "runtime/prefabs.h"
#include "runtime/registries.h"
#include "runtime/sounds.h"
#include "tests/support/assets_folder.h"
#include "tests/support/log_capture.h"
#include "tests/support/wav_builder.h"

using platform::Node;
using platform::NodePtr;
using platform::Sprite;

namespace {

// The texture gets a size but no pixels. Tests that check sizing read w and h from the rect, which
// is independent of the 256-pixel texture.
std::shared_ptr<Sprite> sprite(const std::string& name, float w, float h) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = std::make_shared<platform::Texture>();
    s->texture->width = s->texture->height = 256;
    s->rect = {0, 0, w, h};
    return s;
}

struct RegistriesTest : ::testing::Test {
    // Clearing before as well as after keeps out entries left by other tests in the same process.
    void SetUp() override {
        Prefabs::s.clear();
        Atlas::s.clear();
        Mats::s.clear();
    }
    void TearDown() override {
        Prefabs::s.clear();
        Atlas::s.clear();
        Mats::s.clear();
        // Within these tests Sounds is filled by loadRegistries alone, so it is emptied here and
        // not in SetUp.
        Sounds::reset();
        platform::Scene::current().clear();
    }
};

}  // namespace

TEST_F(RegistriesTest, InstantiatingATemplateTwiceGivesTwoIndependentNodes) {
    Prefabs::Add({platform::Template::parse(R"({"name": "Role", "children": [{"name": "blood"}]})", "Prefab/Role.json")});
    NodePtr parent = Node::create("container");
    NodePtr a = Prefabs::Instantiate("Role", parent), b = Prefabs::Instantiate("Role", parent);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Role");
    EXPECT_EQ(b->name(), "Role");
    EXPECT_EQ(a->parent(), parent);
    // Hiding the child in one copy must not show in the other, which proves that children are
    // copied too and not shared through the template.
    a->find("blood")->setActive(false);
    EXPECT_TRUE(b->find("blood")->activeSelf());

    LogCapture log;
    // An unknown prefab is a soft failure, a null node and one logged error, whereas the atlas
    // lookups below throw.
    EXPECT_EQ(Prefabs::Instantiate("Nope", parent), nullptr);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"木有预制体：Nope\n"});
}

TEST_F(RegistriesTest, AddingAGroupAgainReplacesIt) {
    Atlas::add("ui", {sprite("a", 10, 10), sprite("b", 10, 10)});
    // The second add swaps the whole group instead of merging: "a" is gone, and "b" goes from 10
    // to 20 wide.
    Atlas::add("ui", {sprite("b", 20, 20)});
    EXPECT_FALSE(Atlas::s.at("ui").containsKey("a"));
    EXPECT_FLOAT_EQ(Atlas::s.at("ui").at("b")->rect.w, 20.f);
}

TEST_F(RegistriesTest, SetSpAndItsRawSize) {
    Atlas::add("icons", {sprite("钻石", 48, 40)});
    NodePtr n = Node::createUI("icon", nullptr);
    n->setSizeDelta({100, 100});
    auto* img = n->addComponent<platform::Image>();
    // Passing false keeps the node at 100x100. Without that argument, as in the later call, the
    // node takes the sprite's rect, 48x40.
    Atlas::setSp(img, "icons", "钻石", false);
    EXPECT_EQ(img->sprite->name, "钻石");
    EXPECT_EQ(n->size(), (platform::Vec2{100, 100}));
    EXPECT_EQ(Atlas::setSp(img, "icons", "钻石"), img->sprite);
    EXPECT_EQ(n->size(), (platform::Vec2{48, 40}));

    // A missing group or sprite fails with the key's name and keeps the image's sprite.
    const auto before = img->sprite;
    // The group is looked up before the sprite, so the second case reports "items", although 钻石
    // does exist in "icons".
    for (const auto& [group, name, key] : {std::tuple{"icons", "红", "红"}, std::tuple{"items", "钻石", "items"}}) {
        try {
            Atlas::setSp(img, group, name);
            ADD_FAILURE() << key;
        } catch (const KeyNotFoundError& e) {
            // The full-width brackets around the key make the match exact, so a longer name
            // containing the key would not pass.
            EXPECT_NE(std::string(e.what()).find(std::string("（") + key + "）"), std::string::npos) << e.what();
        }
        EXPECT_EQ(img->sprite, before);
    }
}

TEST_F(RegistriesTest, GetGoMakesAnImageNodeNamedAfterItsSprite) {
    Atlas::add("ui", {sprite("金币", 64, 64)});
    NodePtr canvas = Node::createUI("Canvas", nullptr);
    canvas->setLocalScale({1.6875f, 1.6875f, 1.6875f});  // a 1080-wide screen
    NodePtr container = Node::createUI("container", canvas);
    NodePtr n = Atlas::getGo(container, "ui", "金币");
    EXPECT_EQ(n->name(), "金币");
    EXPECT_EQ(n->layer(), 5);
    EXPECT_EQ(n->parent(), container);
    // The new node's local scale must be 1 so that it grows with the canvas. Holding its world
    // scale at 1 instead would give 1 / 1.6875, about 0.593.
    EXPECT_EQ(n->localScale(), (platform::Vec3{1, 1, 1}));
    EXPECT_EQ(n->size(), (platform::Vec2{64, 64}));
    EXPECT_EQ(n->getComponent<platform::Image>()->sprite->name, "金币");
    EXPECT_THROW(Atlas::getGo(container, "ui", "银币"), KeyNotFoundError);
    // The failed lookup must leave no half-made child behind, so the count is still the one coin.
    EXPECT_EQ(container->childCount(), 1u);
}

TEST_F(RegistriesTest, TheStartUpLoadsEveryFolder) {
    AssetsFolder dir;
    dir.png("Texture/part1/ui/atlas_0.png", 64, 64);
    dir.write("Texture/part1/ui/atlas.json",
              R"({"pages": ["atlas_0.png"], "sprites": [{"name": "金币", "page": 0, "x": 0, "y": 0, "w": 32, "h": 32}]})");
    dir.png("Texture/cards/atlas_0.png", 64, 64);
    // This atlas lies outside part1, yet it is filed under its folder's name, "cards", just as
    // "ui" is.
    dir.write("Texture/cards/atlas.json",
              R"({"pages": ["atlas_0.png"], "sprites": [{"name": "shadow", "page": 0, "x": 0, "y": 0, "w": 64, "h": 64}]})");
    dir.write("Prefab/金币.json", R"({"rect": {}, "components": [{"type": "Image", "sprite": "ui/金币"}]})");
    dir.write("Shader/ui.json", R"({"materials": [{"name": "Default UI Material", "shader": "UIDefault"},
                                                  {"name": "UI-Grey", "shader": "UIGrey"}]})");
    dir.write("Sound/点击.wav", wavFile({}, pcm16(4410, 1, 100)));
    LogCapture log;
    loadRegistries();
    EXPECT_TRUE(Prefabs::s.containsKey("金币"));
    // The 4410 samples written above last 0.1 s at 44100 a second.
    EXPECT_FLOAT_EQ(Sounds::clips.at("点击")->length(), 0.1f);
    EXPECT_EQ(Atlas::s.at("ui").at("金币")->rect.w, 32.f);
    EXPECT_TRUE(Atlas::s.at("cards").containsKey("shadow"));
    EXPECT_TRUE(Atlas::s.at("icons").empty());  // a group without its folder is reported and empty
    EXPECT_TRUE(log.contains("Texture/part1/icons/atlas.json: cannot open the file"));
    EXPECT_EQ(Mats::s.at("UI-Grey")->shader, platform::ShaderKind::UIGrey);
    // The template's sprite is the registry's.
    NodePtr coin = Prefabs::Instantiate("金币", nullptr);
    // Compared by pointer: "ui/金币" in the prefab names group, then sprite, and resolves to the
    // registry's own object, not to a second copy.
    EXPECT_EQ(coin->getComponent<platform::Image>()->sprite, Atlas::s.at("ui").at("金币"));
}
