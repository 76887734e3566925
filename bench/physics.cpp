// Cost of one physics frame (1/60 s in two sub-steps) for heaps of coins:
//   awake   — every coin moving (a heap on a plate that keeps turning),
//   asleep  — a settled heap,
//   pushed  — a heap that a pusher keeps shoving towards an open front edge (what
//             falls off is removed),
// each with the world's resting of bodies on (as the game runs) and off (every
// body simulated, as a plain Bullet world does). Counters give the median and
// 99th percentile in milliseconds and the number of bodies awake.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

enum class Scenario { Awake, Asleep, Pushed };

struct Board {
    NodePtr root, plate;
    Rigidbody* pusher = nullptr;
    int frame = 0;
};

void coin(const NodePtr& parent, Vec3 p) {
    auto n = Node::create("coin", parent);
    n->setLocalPosition(p);
    auto* c = n->addComponent<CylinderCollider>(0.2f, 0.07f);
    c->material.rollingFriction = 0.02f;
    c->material.spinningFriction = 0.02f;
    auto* rb = n->addComponent<Rigidbody>();
    rb->setMass(0.1f);
    rb->setAngularDrag(0.3f);
    rb->setCollisionDetection(CollisionDetection::Continuous);
}

void box(const NodePtr& parent, const char* name, Vec3 p, Vec3 size) {
    auto n = Node::create(name, parent);
    n->setLocalPosition(p);
    n->addComponent<BoxCollider>(size);
}

// A tray 6 wide and 8 deep, walled but for the front when pushed, with `count`
// coins dropped in layers in front of where the pusher works.
Board build(int count, Scenario s) {
    Scene::current().clear();
    Physics::reset();
    Board b;
    b.root = Node::create("board");
    Scene::current().addRoot(b.root);
    b.plate = Node::create("plate", b.root);
    b.plate->setLocalPosition({0, -0.25f, 0});
    b.plate->addComponent<BoxCollider>(Vec3{6, 0.5f, 8});
    b.plate->addComponent<Rigidbody>()->setKinematic(true);
    box(b.root, "left", {-3.25f, 1, 0}, {0.5f, 3, 8});
    box(b.root, "right", {3.25f, 1, 0}, {0.5f, 3, 8});
    box(b.root, "back", {0, 1, 4.25f}, {7, 3, 0.5f});
    if (s != Scenario::Pushed) box(b.root, "front", {0, 1, -4.25f}, {7, 3, 0.5f});
    if (s == Scenario::Pushed) {
        auto p = Node::create("pusher", b.root);
        p->setLocalPosition({0, 0.5f, 3.7f});
        p->addComponent<BoxCollider>(Vec3{5.9f, 1, 1});
        b.pusher = p->addComponent<Rigidbody>();
        b.pusher->setKinematic(true);
    }
    // Layers of 13 x 13 coins, offset a little per layer, z from -3.8 to 1.7.
    for (int i = 0; i < count; ++i) {
        const int layer = i / 169, k = i % 169;
        coin(b.root, {-2.7f + (k % 13) * 0.45f + (layer % 2) * 0.2f, 0.1f + layer * 0.09f,
                      -3.8f + (k / 13) * 0.44f + (layer % 3) * 0.1f});
    }
    return b;
}

void advance(Board& b, Scenario s) {
    ++b.frame;
    if (s == Scenario::Awake) b.plate->setLocalEulerAngles({2.f * std::sin(b.frame * 0.05f), 0, 0});
    if (s == Scenario::Pushed) {
        // Front face between z 3.2 and 1.9, 4 s a leg.
        const float z = 3.7f - 0.65f * (1 - std::cos(b.frame * 3.14159265f / 240.f));
        b.pusher->movePosition({0, 0.5f, z});
    }
    Physics::step(1.f / 60.f);
    if (s == Scenario::Pushed && b.frame % 30 == 0) {
        std::vector<NodePtr> fallen;
        for (const NodePtr& n : b.root->children())
            if (n->position().y < -2) fallen.push_back(n);
        for (auto& n : fallen) n->destroy();
    }
}

void run(benchmark::State& state, Scenario s) {
    const int count = int(state.range(0));
    const bool resting = state.range(1) != 0;
    Board b = build(count, s);
    if (!resting) Physics::settings().restDelay = 1e9f;
    for (int i = 0; i < 600; ++i) advance(b, s);  // settle
    std::vector<double> ms;
    double awake = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        advance(b, s);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        awake += Physics::stats().awake;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["awake"] = awake / double(ms.size());
    Scene::current().clear();
    Physics::reset();
}

void args(benchmark::internal::Benchmark* b) {
    for (int n : {500, 2000})
        for (int r : {1, 0}) b->Args({n, r});
    b->ArgNames({"coins", "resting"})->Iterations(240)->Unit(benchmark::kMillisecond);
}

void BM_Awake(benchmark::State& s) { run(s, Scenario::Awake); }
void BM_Asleep(benchmark::State& s) { run(s, Scenario::Asleep); }
void BM_Pushed(benchmark::State& s) { run(s, Scenario::Pushed); }

}  // namespace

BENCHMARK(BM_Awake)->Apply(args);
BENCHMARK(BM_Asleep)->Apply(args);
BENCHMARK(BM_Pushed)->Apply(args);
BENCHMARK_MAIN();
