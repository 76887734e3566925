/*
 * Writes small asset trees of PNG, JSON and font files into a test folder and reads them back
 * through the static Assets functions. Sprites come from an atlas.json and its page images,
 * materials from lists or single files, and templates, texts and fonts from their own folders.
 * Lookups by name then have to return the very objects that the folder calls returned. Broken
 * entries are expected to be logged and left out while their neighbours still load. Files are
 * written before the call that reads them.
 */
#include "platform/res/assets.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/res/template.h"
#include "platform/scene/image.h"
#include "tests/support/assets_folder.h"
#include "tests/support/log_capture.h"

using platform::Assets;

using ErrorLog = LogCapture;

TEST(Assets, SpritesOfAnAtlasFolderByGroupOrFolder) {
    AssetsFolder dir;
    // The colour is written as RGBA, so this page is opaque red: the first byte of a pixel is 255
    // and the second 0.
    dir.png("Texture/part1/ui/atlas_0.png", 128, 64, 0xff0000ff);
    // The file's pixelsPerUnit of 200 applies to a sprite unless it gives its own, as the second
    // one does with 100.
    dir.write("Texture/part1/ui/atlas.json", R"({"pixelsPerUnit": 200, "pages": ["atlas_0.png"], "sprites": [
        {"name": "金币", "page": 0, "x": 0, "y": 0, "w": 64, "h": 64, "pivot": [0.5, 0.5], "border": [0, 0, 0, 0]},
        {"name": "按钮", "page": 0, "x": 64, "y": 8, "w": 60, "h": 40, "border": [10, 12, 10, 12],
         "pixelsPerUnit": 100}]})");
    auto list = Assets::sprites("Texture/part1/ui");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name, "金币");
    EXPECT_EQ(list[1]->rect, (platform::Rect{64, 8, 60, 40}));
    EXPECT_FLOAT_EQ(list[1]->border[1], 12.f);
    // Art drawn at 2x shows at half its pixel size.
    EXPECT_EQ(list[0]->nativeSize(), (platform::Vec2{32, 32}));
    // At 100 pixels per unit the size stays as drawn, 60 by 40.
    EXPECT_EQ(list[1]->nativeSize(), (platform::Vec2{60, 40}));
    // Sprites cut from the same page share one texture object.
    EXPECT_EQ(list[0]->texture, list[1]->texture);
    // A failure here has to end the test, because the next lines index into the pixels.
    ASSERT_TRUE(list[0]->texture->ensurePixels());  // read when first needed
    EXPECT_EQ(list[0]->texture->pixels[0], 255);
    EXPECT_EQ(list[0]->texture->pixels[1], 0);

    EXPECT_EQ(Assets::sprite("Texture/part1/ui/金币"), list[0]);
    // The short prefix means nothing until setSpriteGroup ties it to a folder; before that only
    // the full folder path finds the sprite.
    EXPECT_EQ(Assets::sprite("ui/金币"), nullptr);
    Assets::setSpriteGroup("ui", "Texture/part1/ui");
    EXPECT_EQ(Assets::sprite("ui/按钮"), list[1]);
    EXPECT_EQ(Assets::sprite("ui/无"), nullptr);
    // A bare sprite name is not searched for across folders.
    EXPECT_EQ(Assets::sprite("金币"), nullptr);
}

TEST(Assets, NineSliceBordersOfHighResolutionArtTakeTheirSizeInCanvasUnits) {
    AssetsFolder dir;
    dir.png("Texture/cards/atlas_0.png", 256, 256);
    dir.write("Texture/cards/atlas.json", R"({"pixelsPerUnit": 200, "pages": ["atlas_0.png"], "sprites": [
        {"name": "panel", "page": 0, "x": 0, "y": 0, "w": 120, "h": 80, "border": [20, 20, 20, 20]}]})");
    auto node = platform::Node::createUI("img", nullptr);
    auto* img = node->addComponent<platform::Image>();
    img->sprite = Assets::sprites("Texture/cards").at(0);
    img->type = platform::Image::Type::Sliced;
    // 120 by 80 pixels at 200 per unit give a node of 60 by 40. The mesh is built for the node's
    // size, so this comes first.
    img->setNativeSize();
    EXPECT_EQ(node->size(), (platform::Vec2{60, 40}));
    platform::UiMesh mesh;
    img->populateMesh(mesh);
    // Nine patches of four vertices each, with no vertices shared between patches.
    ASSERT_EQ(mesh.vertices.size(), 36u);
    EXPECT_FLOAT_EQ(mesh.vertices[2].pos.x - mesh.vertices[0].pos.x, 10.f);  // a 20-pixel border is 10 units wide
}

TEST(Assets, ABrokenAtlasEntryIsReportedAndTheRestLoads) {
    AssetsFolder dir;
    ErrorLog log;
    dir.png("Texture/cards/atlas_0.png", 32, 32);
    // One entry loads and three fail, each for its own reason: 16 + 32 = 48 passes the page width
    // of 32, page 1 names a PNG that was not written, and the last has no h.
    dir.write("Texture/cards/atlas.json", R"({"pages": ["atlas_0.png", "missing.png"], "sprites": [
        {"name": "ok", "page": 0, "x": 0, "y": 0, "w": 32, "h": 32},
        {"name": "outside", "page": 0, "x": 16, "y": 0, "w": 32, "h": 32},
        {"name": "nopage", "page": 1, "x": 0, "y": 0, "w": 8, "h": 8},
        {"name": "noh", "page": 0, "x": 0, "y": 0, "w": 8}]})");
    auto list = Assets::sprites("Texture/cards");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, "ok");
    EXPECT_TRUE(log.contains("Texture/cards/atlas.json: page missing.png"));
    EXPECT_TRUE(log.contains("outside: rectangle lies outside its page"));
    EXPECT_TRUE(log.contains("nopage: page 1 is missing"));
    EXPECT_TRUE(log.contains("noh: needs page, x, y, w and h"));

    // JSON that breaks off spoils the whole atlas, so the result is an empty list and one logged
    // error, not an exception.
    dir.write("Texture/bad/atlas.json", "{\"pages\": [");
    EXPECT_TRUE(Assets::sprites("Texture/bad").empty());
    EXPECT_TRUE(log.contains("Texture/bad/atlas.json: invalid JSON"));
}

TEST(Assets, MaterialsFromOneListOrOneFileEach) {
    AssetsFolder dir;
    ErrorLog log;
    // A file with a materials list yields one material for each valid entry; the entry with the
    // unknown shader is dropped and its neighbours stay.
    dir.write("Shader/ui.json", R"({"materials": [{"name": "Default UI Material", "shader": "UIDefault"},
                                                  {"name": "UI-Grey", "shader": "UIGrey"},
                                                  {"name": "broken", "shader": "Toon"}]})");
    // Without a materials list the file itself is a single material. It names no shader and so
    // becomes Lit.
    dir.write("Shader/金.json", R"({"color": "#e8b84a", "metallic": 0.9, "smoothness": 0.75})");
    auto mats = Assets::materials("Shader");
    // Two from the list and one from the single file; the broken entry does not count.
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_EQ(mats[0]->shader, platform::ShaderKind::UIDefault);
    EXPECT_EQ(Assets::material("UI-Grey")->shader, platform::ShaderKind::UIGrey);
    EXPECT_EQ(Assets::material("金")->shader, platform::ShaderKind::Lit);  // named after its file
    EXPECT_FLOAT_EQ(Assets::material("金")->metallic, 0.9f);
    EXPECT_EQ(Assets::material("broken"), nullptr);
    EXPECT_TRUE(log.contains("Shader/ui.json: material: shader: expected one of"));
}

TEST(Assets, TemplatesOfAFolderSkipABrokenOne) {
    AssetsFolder dir;
    ErrorLog log;
    dir.write("Prefab/A.json", R"({"children": [{"name": "x"}]})");
    dir.write("Prefab/B.json", R"({"components": [{"type": "Nope"}]})");
    dir.write("Prefab/C.json", R"({"name": "Cee"})");
    dir.write("Prefab/notes.txt", "not a template");
    auto list = Assets::templates("Prefab");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name(), "A");
    EXPECT_EQ(list[1]->name(), "Cee");
    EXPECT_TRUE(log.contains("Prefab/B.json: B: unknown component type \"Nope\""));
}

TEST(Assets, TemplatesResolveSpritesAndMaterialsOfTheAssetsFolder) {
    AssetsFolder dir;
    dir.png("Texture/part1/ui/atlas_0.png", 64, 64);
    dir.write("Texture/part1/ui/atlas.json",
              R"({"pages": ["atlas_0.png"], "sprites": [{"name": "钻石", "page": 0, "x": 0, "y": 0, "w": 40, "h": 30}]})");
    dir.write("Shader/ui.json", R"({"materials": [{"name": "UI-Grey", "shader": "UIGrey"}]})");
    // The group must exist before the parse, since a template that refers to an unknown sprite is
    // refused there.
    Assets::setSpriteGroup("ui", "Texture/part1/ui");
    // No resources are passed here, so names are looked up through Assets.
    auto t = platform::Template::parse(R"({"rect": {}, "components": [
        {"type": "Image", "sprite": "ui/钻石", "material": "UI-Grey", "nativeSize": true}]})",
                                       "Prefab/Gem.json");
    platform::NodePtr node = t->instantiate();
    auto* img = node->getComponent<platform::Image>();
    EXPECT_EQ(img->sprite->name, "钻石");
    EXPECT_EQ(img->material->shader, platform::ShaderKind::UIGrey);
    // nativeSize makes the loader size the node from the sprite; without a pixelsPerUnit the 40 by
    // 30 pixels carry over unchanged.
    EXPECT_EQ(img->node()->size(), (platform::Vec2{40, 30}));
}

TEST(Assets, TextsAndFonts) {
    AssetsFolder dir;
    ErrorLog log;
    dir.write("datas/ItemData.json", "[1]");
    dir.write("datas/RoleData.json", "[2]");
    dir.write("datas/readme.md", "x");
    // The suffix keeps readme.md out, the names lose their extension, and the list comes in name
    // order.
    auto texts = Assets::texts("datas", ".json");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->name, "ItemData");
    EXPECT_EQ(texts[1]->text, "[2]");
    EXPECT_NE(texts[0]->id, texts[1]->id);

    // The fnt text names its page image, which is looked for beside it in the Font folder.
    dir.write("Font/body.fnt", "info face=\"Body\" size=32\ncommon lineHeight=40\npage id=0 file=\"body_page.png\"\n");
    dir.png("Font/body_page.png", 64, 32);
    auto f = Assets::font("body");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->sprite->texture->width, 64);
    // The font's sprite covers the whole page, 64 by 32.
    EXPECT_EQ(f->sprite->rect, (platform::Rect{0, 0, 64, 32}));
    // A second request returns the same object.
    EXPECT_EQ(Assets::font("body"), f);
    // A font without a file gives null and a log entry, not an exception.
    EXPECT_EQ(Assets::font("title"), nullptr);
    EXPECT_TRUE(log.contains("Font/title.fnt: cannot open the file"));
}
