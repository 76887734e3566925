// Costs of the engine's resource side: cloning a template against building the
// same tree by hand, laying out text with a cached font against parsing the font,
// and mixing voices.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/mixer.h"
#include "platform/core/log.h"
#include "platform/res/meshes.h"
#include "platform/res/template.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "text/txt.h"

namespace {

// Answers every material name with the one gold material, so parsing needs no asset files and both
// coin benchmarks put the same kind of material on the body. Sprites and fonts come back null, as
// the coin template names neither.
class BenchResources final : public platform::TemplateResources {
public:
    std::shared_ptr<platform::Sprite> sprite(const std::string&) const override { return nullptr; }
    std::shared_ptr<platform::Material> material(const std::string&) const override { return gold; }
    std::shared_ptr<platform::FontAsset> font(const std::string&) const override { return nullptr; }
    std::shared_ptr<platform::Mesh> mesh(const nlohmann::json& d) const override {
        return platform::Meshes::fromDescription(d);
    }
    std::shared_ptr<platform::Material> gold = std::make_shared<platform::Material>();
};

// The lathe profile and the 24 segments match those BM_BuildCoinByHand passes, so the two
// benchmarks build the same tree; change one and the other must follow.
const char* kCoin = R"({"name": "金币", "children": [{"name": "body",
  "components": [{"type": "MeshRenderer", "material": "金", "mesh": {"shape": "lathe", "segments": 24,
    "profile": [[0, -0.03], [0.2, -0.03], [0.2, 0.03], [0.17, 0.03], [0.16, 0.02], [0, 0.02]]}}]}]})";

void BM_CloneCoinTemplate(benchmark::State& state) {
    static BenchResources resources;
    // Parsed ahead of the loop, so the timing covers only instantiating the template and
    // destroying the copy.
    auto t = platform::Template::parse(kCoin, "Prefab/金币.json", resources);
    auto parent = platform::Node::create("d3");
    for (auto _ : state) {
        auto n = t->instantiate(parent);
        n->destroy();
    }
}
BENCHMARK(BM_CloneCoinTemplate);

void BM_BuildCoinByHand(benchmark::State& state) {
    static BenchResources resources;
    // The mesh is made once and shared by each coin, so the loop times the nodes and the
    // component, not the geometry.
    auto mesh = platform::Meshes::lathe(
        {{0, -0.03f}, {0.2f, -0.03f}, {0.2f, 0.03f}, {0.17f, 0.03f}, {0.16f, 0.02f}, {0, 0.02f}}, 24);
    auto parent = platform::Node::create("d3");
    for (auto _ : state) {
        auto n = platform::Node::create("金币", parent);
        auto body = platform::Node::create("body", n);
        body->addComponent<platform::MeshRenderer>(mesh, resources.gold);
        n->destroy();
    }
}
BENCHMARK(BM_BuildCoinByHand);

// A font of 700 glyphs, as the game's CJK fonts have.
std::string bigFont() {
    std::string f = "info face=\"Bench\" size=36 bold=0\ncommon lineHeight=47 base=37 scaleW=1024 scaleH=1024\n";
    for (int i = 0; i < 700; ++i) {
        // The first 95 glyphs take the printable ASCII codes 32 to 126; from i = 95 on the codes
        // run from 0x4E5F up, in the CJK block. The capitals that the layout benchmark writes are
        // thus in the font.
        const int id = i < 95 ? 32 + i : 0x4E00 + i;
        f += "char id=" + std::to_string(id) + " x=" + std::to_string((i % 25) * 40) + " y=" +
             std::to_string((i / 25) * 40) + " width=36 height=36 xoffset=0 yoffset=2 xadvance=36 page=0 chnl=15\n";
    }
    return f;
}

void BM_ParseFont700Glyphs(benchmark::State& state) {
    const std::string f = bigFont();
    for (auto _ : state) benchmark::DoNotOptimize(Txt::parseFnt(f, 0, 1024, 1024, 1024));
}
BENCHMARK(BM_ParseFont700Glyphs);

void BM_LayoutLine40Glyphs(benchmark::State& state) {
    // This sink drops the log messages, so writing them out does not enter the timing.
    platform::Log::setSink([](platform::LogLevel, std::string_view) {});
    auto asset = std::make_shared<platform::TextAsset>();
    asset->text = bigFont();
    auto node = platform::Node::createUI("txt", nullptr);
    node->setSizeDelta({600, 200});
    auto* txt = node->addComponent<Txt>();
    txt->fntAsset(asset);
    txt->autoWrap(true);
    std::string text;
    // Gives A to Z and then A to N.
    for (int i = 0; i < 40; ++i) text += static_cast<char>('A' + i % 26);
    txt->text(text);
    txt->cal();  // the font is parsed once here
    platform::UiMesh mesh;
    for (auto _ : state) {
        txt->cal();
        mesh.clear();
        txt->populateMesh(mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    platform::Log::setSink(nullptr);
}
BENCHMARK(BM_LayoutLine40Glyphs);

void BM_Mix16Voices1024Frames(benchmark::State& state) {
    auto clip = std::make_shared<platform::AudioClip>();
    clip->samples.assign(44100 * 2, 1000);
    std::vector<std::shared_ptr<platform::Voice>> voices;
    for (int i = 0; i < 16; ++i) {
        auto v = std::make_shared<platform::Voice>();
        v->clip = clip;
        v->playing = true;
        // Looping keeps the voices sounding however many blocks the benchmark asks for; the clip
        // alone would run out.
        v->loop = true;
        platform::Mixer::get().add(v);
        voices.push_back(v);
    }
    // Two samples for each of the 1024 frames mixed.
    std::vector<int16_t> out(2048);
    for (auto _ : state) {
        platform::Mixer::get().mix(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // The mixer is shared by the process, and the library may call this function several times to
    // settle its iteration count, so voices left in would add to the next call's load.
    for (auto& v : voices) platform::Mixer::get().remove(v.get());
}
BENCHMARK(BM_Mix16Voices1024Frames);

}  // namespace

BENCHMARK_MAIN();
