// Cost of one physics frame in a coin-dozer machine built from the physics
// components alone, shaped like the game's board: a floor 5.6 wide ending in a front
// edge at z -6.98 with open sides near the front; a pusher whose top is the second
// tier, sliding 2.65 units in 4 s a leg under a fixed deck whose front face scrapes
// coins off that top; on the deck a ring of twelve kinematic segments turning 0.2°
// a frame with six kinematic figures; a back wall; and a launcher firing six coins
// a second on a layer that meets only the machine, the figures and the back wall
// (which turn them into ordinary coins). Items that fall below the board are
// removed, as the game collects them.
//
// Cases: `extra` coins dropped over the board besides a 480-coin heap, with the
// launcher off or firing. Counters: median and 99th percentile of a frame in
// milliseconds, bodies awake on average, bodies in the world, and the share of
// convex pairs whose contacts were kept instead of tested again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision_listener.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

constexpr int kMachine = 6, kCoin = 0, kFresh = 3;
constexpr float kPi = 3.14159265f;

// Whatever starts touching it becomes an ordinary coin.
class Catcher : public Component, public CollisionListener {
public:
    void onCollisionBegin(const NodePtr& other) override { other->setLayer(kCoin); }
};

NodePtr solid(const NodePtr& parent, const char* name, Vec3 p, Vec3 size, bool kinematic = false) {
    auto n = Node::create(name, parent);
    n->setLocalPosition(p);
    n->setLayer(kMachine);
    auto* c = n->addComponent<BoxCollider>(size);
    c->material.friction = 0.4f;
    if (kinematic) n->addComponent<Rigidbody>()->setKinematic(true);
    return n;
}

NodePtr coin(const NodePtr& parent, Vec3 p, Vec3 euler = {}) {
    auto n = Node::create("coin", parent);
    n->setLocalPosition(p);
    n->setLocalEulerAngles(euler);
    auto* c = n->addComponent<CylinderCollider>(0.2f, 0.07f);
    c->material.friction = 0.4f;
    auto* rb = n->addComponent<Rigidbody>();
    rb->setMass(0.1f);
    rb->setAngularDrag(0.5f);
    rb->setCollisionDetection(CollisionDetection::Continuous);
    return n;
}

struct Machine {
    NodePtr root, items, ring, pusher, launcher;
    int frame = 0;
};

Machine build(int heap, int extra) {
    Scene::current().clear();
    Physics::reset();
    Random::seed(7);
    Physics::setLayerCollision(kCoin, kFresh, false);
    Machine m;
    m.root = Node::create("machine");
    Scene::current().addRoot(m.root);
    solid(m.root, "floor", {0, -0.25f, -1.24f}, {5.6f, 0.5f, 11.48f}, true);  // z -6.98 to 4.5
    solid(m.root, "left", {-2.95f, 2, 0.5f}, {0.3f, 4, 8});                    // open for z < -3.5
    solid(m.root, "right", {2.95f, 2, 0.5f}, {0.3f, 4, 8});
    // The pusher's front face travels between z -3.9 and -1.25 under the deck.
    m.pusher = solid(m.root, "pusher", {0, 0.25f, -1.9f}, {5.5f, 0.5f, 4}, true);
    solid(m.root, "deck", {0, 1.075f, 2}, {5.6f, 1.05f, 5});  // front face at z -0.5, top at 1.6
    auto back = solid(m.root, "back", {0, 2.5f, 4.7f}, {6.2f, 5, 0.4f});
    back->addComponent<Catcher>();
    m.ring = Node::create("ring", m.root);
    m.ring->setLocalPosition({0, 1.7f, 2});
    for (int i = 0; i < 12; ++i) {
        const float a = (i / 12.f + 1 / 24.f) * 2 * kPi;
        auto seg = solid(m.ring, "segment", {std::sin(a) * 2.14f, 0, std::cos(a) * 2.14f}, {1.1f, 0.2f, 0.6f}, true);
        seg->setLocalEulerAngles({0, a * 57.29578f, 0});
    }
    for (int i = 0; i < 6; ++i) {
        const float a = (i / 6.f + 1 / 24.f) * 2 * kPi;
        auto fig = solid(m.ring, "figure", {std::sin(a) * 2.1f, 0.7f, std::cos(a) * 2.1f}, {0.4f, 1.2f, 0.4f}, true);
        fig->addComponent<Catcher>();
    }
    m.items = Node::create("items", m.root);
    // The heap on the floor in front of the pusher and on its top, then the extra
    // coins in layers over the floor, the pusher and the deck, dropped from above.
    for (int i = 0; i < heap; ++i) {
        const int layer = i / 156, k = i % 156;
        coin(m.items, {-2.5f + (k % 13) * 0.42f + (layer % 2) * 0.15f, 0.1f + layer * 0.09f,
                       -6.6f + (k / 13) * 0.42f + (layer % 3) * 0.12f},
             {float(k % 7) * 2, float(k * 37 % 360), 0});
    }
    for (int i = 0; i < extra; ++i) {
        const int layer = i / 264, k = i % 264;
        coin(m.items, {-2.4f + (k % 12) * 0.43f + (layer % 2) * 0.12f, 2.2f + layer * 0.12f,
                       -6.5f + (k / 12) * 0.45f + (layer % 3) * 0.1f},
             {float(k % 5) * 3, float(k * 53 % 360), 0});
    }
    return m;
}

void advance(Machine& m, bool firing) {
    ++m.frame;
    const float t = m.frame / 60.f;
    m.pusher->getComponent<Rigidbody>()->movePosition(
        {0, 0.3f, -1.9f + 2.65f * 0.5f * (1 - std::cos(t * kPi / 4))});
    m.ring->setLocalEulerAngles({0, 0.2f * m.frame, 0});
    if (firing && m.frame % 10 == 0) {
        const float x = 0.5f * std::sin(t * kPi / 3);
        auto c = coin(m.items, {x, 1.6f, -7.04f});
        c->setLayer(kFresh);
        auto* rb = c->getComponent<Rigidbody>();
        rb->addVelocityChange({0, 6, 10});
        rb->addAngularVelocityChange({0.1f, float(Random::range(8, 12)), 1});
    }
    Physics::step(1.f / 60.f);
    std::vector<NodePtr> fallen;
    for (const NodePtr& n : m.items->children())
        if (n->localPosition().y < -2) fallen.push_back(n);
    for (auto& n : fallen) n->destroy();
}

void BM_Dozer(benchmark::State& state) {
    const int extra = int(state.range(0));
    const bool firing = state.range(1) != 0;
    Machine m = build(480, extra);
    for (int i = 0; i < 900; ++i) advance(m, false);  // settle
    std::vector<double> ms;
    double awake = 0;
    const PhysicsStats before = Physics::stats();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        advance(m, firing);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        awake += Physics::stats().awake;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["awake"] = awake / double(ms.size());
    const PhysicsStats after = Physics::stats();
    state.counters["bodies"] = after.dynamic;
    const double tests = double(after.contactTests - before.contactTests);
    const double kept = double(after.contactsKept - before.contactsKept);
    state.counters["kept"] = tests + kept > 0 ? kept / (tests + kept) : 0;
    Scene::current().clear();
    Physics::reset();
}

}  // namespace

BENCHMARK(BM_Dozer)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->ArgNames({"extra", "firing"})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
