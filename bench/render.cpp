// The 3D pass: a board of coins that share one mesh and one material, with the
// key light's shadow map. Draw calls must not grow with the number of coins.
#include <benchmark/benchmark.h>

#include "bench/render_gl.h"
#include "platform/render/draw_lists.h"
#include "platform/scene/camera.h"
#include "platform/scene/mesh_renderer.h"
#include "platform/scene/node.h"
#include "platform/res/meshes.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

void buildBoard(int coins) {
    Scene& scene = Scene::current();
    scene.clear();
    auto cam = Node::create("Main Camera");
    scene.addRoot(cam);
    cam->setLocalPosition({0, 6, -8});
    cam->setLocalEulerAngles({40, 0, 0});
    cam->addComponent<Camera>()->fieldOfView = 49.5f;
    auto sun = Node::create("Sun");
    scene.addRoot(sun);
    sun->setLocalEulerAngles({55, 30, 0});
    sun->addComponent<Light>();
    auto d3 = Node::create("d3");
    scene.addRoot(d3);
    auto wood = std::make_shared<Material>();
    wood->color = {0.5f, 0.1f, 0.07f, 1};
    wood->smoothness = 0.7f;
    Node::create("floor", d3)->addComponent<MeshRenderer>(Meshes::box({6, 0.2f, 10}), wood);
    auto gold = std::make_shared<Material>();
    gold->color = {1, 0.78f, 0.34f, 1};
    gold->metallic = 1;
    gold->smoothness = 0.8f;
    auto coin = Meshes::cylinder(0.2f, 0.06f, 24);
    // Heaps on a 5 x 8 area, up to several layers where they pile.
    for (int i = 0; i < coins; ++i) {
        auto n = Node::create("金币", d3);
        const int col = i % 12, row = (i / 12) % 20, layer = i / 240;
        n->setLocalPosition({-2.4f + col * 0.42f, 0.13f + layer * 0.065f, -4 + row * 0.41f});
        n->setLocalEulerAngles({static_cast<float>((i * 37) % 20), static_cast<float>((i * 53) % 360), 0});
        n->addComponent<MeshRenderer>(coin, gold);
    }
}

void BM_Coins3d(benchmark::State& state) {
    BenchGl& gl = BenchGl::get();
    buildBoard(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        gl.renderer->render(Scene::current(), 540, 960);
        gl.renderer->finish();
    }
    const RenderStats& s = gl.renderer->stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["draw_calls_3d"] = s.drawCalls3d;
    state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
    state.counters["instances"] = s.meshInstances;
    Scene::current().clear();
}
BENCHMARK(BM_Coins3d)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The CPU side alone: walking the scene and building the instance batches.
void BM_GatherCoins(benchmark::State& state) {
    buildBoard(static_cast<int>(state.range(0)));
    SceneDrawList list;
    for (auto _ : state) {
        gatherScene(Scene::current(), list);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    state.counters["batches"] = static_cast<double>(list.opaque.size());
    Scene::current().clear();
}
BENCHMARK(BM_GatherCoins)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

SG_RENDER_BENCH_MAIN()
