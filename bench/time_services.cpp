// Per-frame cost of the time services with 10,000 live entries, and proof that
// the per-frame walk allocates nothing (a counting global operator new).
// The replaced global operator new/delete pair malloc and free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/scene/node.h"
#include "runtime/delays.h"
#include "runtime/enter_frames.h"
#include "runtime/tweens.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr int kEntries = 10000;
constexpr float kStep = 1.f / 60.f;

void BM_DelaysStep(benchmark::State& state) {
    Delays d;
    int fired = 0;
    for (int i = 0; i < kEntries; ++i) d.delay([&fired] { ++fired; }, 1e9f);  // never due
    long allocs = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        d.step(kStep);
        allocs += allocations.load() - before;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_DelaysStep);

void BM_EnterFramesStep(benchmark::State& state) {
    EnterFrames ef;
    long calls = 0;
    for (int i = 0; i < kEntries; ++i) ef.add([&calls] { ++calls; });
    long allocs = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        ef.step();
        allocs += allocations.load() - before;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_EnterFramesStep);

void BM_TweensStep(benchmark::State& state) {
    Tweens tw;
    std::vector<platform::NodePtr> nodes;
    for (int i = 0; i < kEntries; ++i) {
        nodes.push_back(platform::Node::create("n"));
        // Long tweens that stay running for the whole benchmark; position and rotation.
        tw.to(nodes.back(), 1e6f, "x", 10, "y", 5, "rotationY", 90);
    }
    long allocs = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        tw.step(kStep);
        allocs += allocations.load() - before;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweensStep);

}  // namespace

BENCHMARK_MAIN();
