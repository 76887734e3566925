/*
 * Answers template look-ups from maps in memory that the constructor fills, with every built-in
 * sprite cut from one shared page. Sprites, materials and fonts are found by exact key and give
 * null when absent, while meshes are built from their description on request. The maps are public,
 * so a test can add its own entries before a look-up.
 */
#pragma once
// Template resources for tests: a few named sprites and materials, no files.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/res/assets.h"
#include "platform/res/component_loaders.h"
#include "platform/res/meshes.h"

class TestResources : public platform::TemplateResources {
public:
    TestResources() {
        page->width = page->height = 256;
        page->pixels.assign(256 * 256 * 4, 255);
        addSprite("ui/金币", {0, 0, 64, 48});
        addSprite("ui/按钮", {64, 0, 120, 40});
        auto ui = std::make_shared<platform::Material>();
        ui->name = "Default UI Material";
        ui->shader = platform::ShaderKind::UIDefault;
        materials["Default UI Material"] = ui;
        auto gold = std::make_shared<platform::Material>();
        gold->name = "金";
        gold->metallic = 0.9f;
        materials["金"] = gold;
    }
    void addSprite(const std::string& ref, platform::Rect r) {
        auto s = std::make_shared<platform::Sprite>();
        // Keeps what follows the last slash: "ui/金币" gives "金币". Without a slash, rfind returns
        // npos, npos + 1 wraps to 0 and the whole reference becomes the name.
        s->name = ref.substr(ref.rfind('/') + 1);
        s->texture = page;
        s->rect = r;
        // The key stays the full reference, and a repeated one replaces the earlier sprite.
        sprites[ref] = s;
    }
    std::shared_ptr<platform::Sprite> sprite(const std::string& reference) const override {
        auto it = sprites.find(reference);
        return it == sprites.end() ? nullptr : it->second;
    }
    std::shared_ptr<platform::Material> material(const std::string& name) const override {
        auto it = materials.find(name);
        return it == materials.end() ? nullptr : it->second;
    }
    std::shared_ptr<platform::FontAsset> font(const std::string& name) const override {
        auto it = fonts.find(name);
        return it == fonts.end() ? nullptr : it->second;
    }
    std::shared_ptr<platform::Mesh> mesh(const nlohmann::json& description) const override {
        return platform::Meshes::fromDescription(description);
    }

    // Created by its initialiser, before the constructor body sizes it.
    std::shared_ptr<platform::Texture> page = std::make_shared<platform::Texture>();
    std::map<std::string, std::shared_ptr<platform::Sprite>> sprites;
    std::map<std::string, std::shared_ptr<platform::Material>> materials;
    std::map<std::string, std::shared_ptr<platform::FontAsset>> fonts;
};
