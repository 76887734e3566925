// fuzz-deps: sg_text
// Fuzzes the bitmap font description reader and the text layout on the font it
// gives: any input either is refused as a broken font or lays text out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/graphic.h"
#include "platform/scene/node.h"
#include "platform/scene/resources.h"
#include "text/txt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::Log::setSink([](platform::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    static platform::NodePtr node = [] {
        auto n = platform::Node::createUI("txt", nullptr);
        n->setSizeDelta({120, 60});
        return n;
    }();
    static Txt* txt = node->addComponent<Txt>();
    static auto page = [] {
        auto s = std::make_shared<platform::Sprite>();
        s->texture = std::make_shared<platform::Texture>();
        s->texture->width = s->texture->height = 64;
        s->rect = {0, 0, 64, 64};
        return s;
    }();

    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Txt::parseFnt(text, 0, 64, 64, 64);
    } catch (const Txt::FontError&) {
    }
    // The same text through a Txt: the cache, the layout with wrapping, the mesh.
    Txt::fntInfos.clear();
    auto asset = std::make_shared<platform::TextAsset>();
    asset->name = "fuzz";
    asset->text = text;
    txt->fntAsset(asset);
    txt->sprite(page);
    txt->text("Aa 中\n\r\nWw-0123");
    txt->autoWrap(size % 2 == 0);
    txt->alignment(static_cast<int32_t>(size % 10));
    txt->cal();
    platform::UiMesh mesh;
    txt->populateMesh(mesh);
    return 0;
}
