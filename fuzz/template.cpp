// fuzz-deps: sg_text sg_platform_res
// Fuzzes the template reader: any input is either refused with a TemplateError
// naming the file and node, or gives a template that clones cleanly.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/res/assets.h"
#include "platform/res/meshes.h"
#include "platform/res/template.h"
#include "platform/scene/scene.h"
#include "text/txt.h"

namespace {

// A few named resources; nothing is read from disk.
class FuzzResources final : public platform::TemplateResources {
public:
    FuzzResources() {
        auto page = std::make_shared<platform::Texture>();
        page->width = page->height = 64;
        sprite_ = std::make_shared<platform::Sprite>();
        sprite_->texture = page;
        sprite_->rect = {0, 0, 32, 32};
        // Equal borders of 8 on a 32 by 32 rect leave a 16 by 16 centre, so nine-slice layouts
        // have a real middle to stretch.
        sprite_->border[0] = sprite_->border[1] = sprite_->border[2] = sprite_->border[3] = 8;
        material_ = std::make_shared<platform::Material>();
        font_ = std::make_shared<platform::FontAsset>();
        font_->fnt = std::make_shared<platform::TextAsset>();
        // The smallest useful font: code 97, the letter "a", is its one glyph, so other characters
        // take the path for a missing glyph.
        font_->fnt->text = "info face=\"F\" size=10\ncommon lineHeight=12\n"
                           "char id=97 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10\n";
        font_->sprite = sprite_;
    }
    std::shared_ptr<platform::Sprite> sprite(const std::string& r) const override {
        // Two names lead to one sprite; any other name yields null, which puts the reader's
        // handling of an unknown resource within reach of the input.
        return r == "ui/金币" || r == "ui/a" ? sprite_ : nullptr;
    }
    std::shared_ptr<platform::Material> material(const std::string& n) const override {
        return n == "金" ? material_ : nullptr;
    }
    std::shared_ptr<platform::FontAsset> font(const std::string& n) const override {
        return n == "正文" ? font_ : nullptr;
    }
    std::shared_ptr<platform::Mesh> mesh(const nlohmann::json& d) const override {
        // Unlike the fixed resources above, meshes are built from the input's own description, so
        // that code is fuzzed too.
        return platform::Meshes::fromDescription(d);
    }

private:
    std::shared_ptr<platform::Sprite> sprite_;
    std::shared_ptr<platform::Material> material_;
    std::shared_ptr<platform::FontAsset> font_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        platform::Log::setSink([](platform::LogLevel, std::string_view) {});
        Txt::registerLoader();
        return true;
    }();
    (void)ready;
    static const FuzzResources resources;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Only TemplateError counts as a refusal; any other exception escapes and ends the run as a
    // finding.
    try {
        auto t = platform::Template::parse(text, "Prefab/Fuzz.json", resources);
        auto parent = platform::Node::create("parent");
        auto a = t->instantiate(parent);
        // A second copy under the same parent exercises the template after it has already been
        // cloned once.
        auto b = t->instantiate(parent);
        a->destroy();
        b->destroy();
    } catch (const platform::TemplateError&) {
    }
    // Destroyed behaviours leave the scene's list when it is walked.
    platform::Scene::current().updateBehaviours();
    return 0;
}
