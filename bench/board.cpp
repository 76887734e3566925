// Cost of one game frame on the board, headless (everything but drawing: the
// physics step, the board's step, the game page and the rest of the frame),
// median and 99th percentile in milliseconds:
//   Rest       — the starting heap, nobody playing,
//   Firing     — the same while the finger stays on the play area,
//   FiringEveryGeneral — the same with every general recruited (the hardest
//                hits: roles die fastest),
//   ExtraCoins — 1,000 or 2,000 more coins poured onto the heap and settled;
// each over three games on seeds 7, 8 and 9, a third of the frames each.
// The same figures in the thread's CPU time (cpu_median_ms, cpu_p99_ms).
// Counters also give the physics step's own share (physics_ms, a mean; of it
// broadphase_ms, contacts_ms and solver_ms), the bodies being
// simulated (awake, a mean), the items on the board, the broadphase pairs and
// what became of them (full contact tests, pairs apart, contacts kept, pairs
// passed over unlooked at), and resting bodies woken (all and by an approach).
// Run it on one core: taskset -c 2 build/bench/bench_board
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "board/d3.h"
#include "board/game.h"
#include "context/const.h"
#include "data/datas_manager.h"
#include "data/user_storage.h"
#include "framework/main.h"
#include "framework/update_power.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "ui/pages.h"
#include "ui/popups.h"

namespace {

// The game on its board page, headless, with a fresh save (owning every general
// when asked).
struct Game {
    std::filesystem::path dir;
    std::unique_ptr<GameSession> session;

    explicit Game(uint64_t seed, bool everyGeneral = false) {
        dir = std::filesystem::temp_directory_path() / ("sg-bench-board-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        CommandLine c;
        c.engine.headless = true;
        c.engine.seed = seed;
        c.assetsDir = SG_BUILD_ASSETS_DIR;
        c.dataDir = dir.string();
        session = std::make_unique<GameSession>(c);
        if (!session->start()) throw std::runtime_error(session->error());
        session->run(1);
        Main* main = session->main();
        for (int i = 0; i < 600 && !(main->pages->currPage && main->pages->currPage->className() == "Menu"); ++i)
            session->run(1);
        if (everyGeneral) {
            for (const auto& w : DatasManager::WujiangDatas) Const::userStorage->wujiangs.push_back(w->ID);
            updatePower();
        }
        main->pages->show("Game", Dir::None, 0.f, {});
        session->run(1);
        if (!Const::d3 || !Const::d3->items) throw std::runtime_error("the board was not shown");
        Const::userStorage->setItem("金币", 1000000);  // never short of coins to fire
        play();
    }
    // Closes whatever dialog paused the game (the first day's sign-in, a full gem
    // bar's lottery) and plays on.
    void play() {
        if (Const::game->running()) return;
        Popups& popups = *session->main()->popups;
        while (!popups.stack.empty()) popups.hide(popups.stack.back()->className(), 0.f);
        Const::game->resume();
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            play();
            session->run(1);
        }
    }
    ~Game() {
        session.reset();
        GameSession::resetProcessState();  // the next case starts as a new process would
        std::filesystem::remove_all(dir);
    }
};

// Coins rain onto the whole board from a little above the heap.
void pour(int coins) {
    D3& d3 = *Const::d3;
    for (int i = 0; i < coins; ++i) {
        const float x = platform::Random::range(-2.4f, 2.4f), z = platform::Random::range(-6.4f, 2.2f);
        d3.addItem("金币", {x, 2.0f + 0.1f * static_cast<float>(i % 20), z},
                   {0, platform::Random::range(0.f, 360.f), 0}, false);
    }
}

// On a shared machine the wall clock also counts the time other programs had the
// core; the thread's own CPU time does not.
double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * q))];
}

double physicsMs(const platform::PhysicsStats& s) {
    return s.times.broadphase + s.times.contacts + s.times.solver + s.times.world;
}

// The physics counters over one stretch of play.
struct Counts {
    double awake = 0, pairs = 0, manifolds = 0;
    platform::PhysicsStats from, to;  // the stretch's first and last stats
};

// A stretch of play on one board, made ready to be measured.
std::unique_ptr<Game> prepare(uint64_t seed, bool firing, int extra, bool everyGeneral) {
    auto g = std::make_unique<Game>(seed, everyGeneral);
    for (int poured = 0; poured < extra; poured += 100) {
        pour(std::min(100, extra - poured));
        g->run(20);
    }
    if (extra > 0) g->run(60 * 10);  // the pour settles
    if (firing) Const::d3->pointerDown();
    g->run(60 * 5);  // the fired coins reach the heap
    return g;
}

void run(benchmark::State& state, bool firing, int extra, bool everyGeneral = false) {
    try {
        // Play is chaotic: one run's heap stays awake more than another's (a pour,
        // the roles a seed lines up, where the fired coins land), so each case
        // measures three games on three seeds, a third of the frames each.
        const std::vector<uint64_t> seeds{7, 8, 9};
        const auto perGame = static_cast<int64_t>(state.max_iterations) / static_cast<int64_t>(seeds.size());
        std::vector<double> ms, cpu;
        std::vector<Counts> counts;
        std::unique_ptr<Game> g;
        int64_t left = 0;
        double items = 0;
        auto close = [&] {
            if (!g) return;
            counts.back().to = platform::Physics::stats();
            items += static_cast<double>(Const::d3->items->size()) / static_cast<double>(seeds.size());
            g.reset();
        };
        for (auto _ : state) {
            if (left == 0 && counts.size() < seeds.size()) {
                state.PauseTiming();
                close();
                g = prepare(seeds[counts.size()], firing, extra, everyGeneral);
                counts.emplace_back();
                counts.back().from = platform::Physics::stats();
                left = perGame;
                state.ResumeTiming();
            }
            --left;
            g->play();
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = threadCpuMs();
            g->session->run(1);
            cpu.push_back(threadCpuMs() - c0);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            const platform::PhysicsStats now = platform::Physics::stats();
            Counts& c = counts.back();
            c.awake += now.awake;
            c.pairs += now.pairs;
            c.manifolds += now.manifolds;
        }
        close();
        const double frames = static_cast<double>(ms.size());
        state.counters["median_ms"] = quantile(ms, 0.5);
        state.counters["p99_ms"] = quantile(ms, 0.99);
        state.counters["cpu_median_ms"] = quantile(cpu, 0.5);
        state.counters["cpu_p99_ms"] = quantile(cpu, 0.99);
        // Sums over the stretches, per frame.
        auto perFrame = [&](auto field) {
            double sum = 0;
            for (const Counts& c : counts) sum += field(c);
            return sum / frames;
        };
        using S = platform::PhysicsStats;
        auto delta = [&](auto get) { return perFrame([&](const Counts& c) { return double(get(c.to) - get(c.from)); }); };
        for (const Counts& c : counts)
            if (c.to.subSteps == c.from.subSteps) throw std::runtime_error("the board stood still");
        state.counters["physics_ms"] = delta([](const S& s) { return physicsMs(s); });
        state.counters["broadphase_ms"] = delta([](const S& s) { return s.times.broadphase; });
        state.counters["contacts_ms"] = delta([](const S& s) { return s.times.contacts; });
        state.counters["solver_ms"] = delta([](const S& s) { return s.times.solver; });
        state.counters["awake"] = perFrame([](const Counts& c) { return c.awake; });
        state.counters["pairs"] = perFrame([](const Counts& c) { return c.pairs; });
        state.counters["manifolds"] = perFrame([](const Counts& c) { return c.manifolds; });
        state.counters["tests"] = delta([](const S& s) { return s.contactTests; });
        state.counters["kept"] = delta([](const S& s) { return s.contactsKept; });
        state.counters["passed"] = delta([](const S& s) { return s.contactsPassed; });
        state.counters["apart"] = delta([](const S& s) { return s.contactsApart; });
        state.counters["shared"] = delta([](const S& s) { return s.contactsShared; });
        state.counters["wakes"] = delta([](const S& s) {
            const S::Wakes& w = s.wakes;
            return w.kinematic + w.pressed + w.slid + w.approached + w.released + w.code;
        });
        state.counters["approached"] = delta([](const S& s) { return s.wakes.approached; });
        state.counters["items"] = items;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void BM_Rest(benchmark::State& s) { run(s, false, 0); }
void BM_Firing(benchmark::State& s) { run(s, true, 0); }
void BM_FiringEveryGeneral(benchmark::State& s) { run(s, true, 0, true); }
void BM_ExtraCoins(benchmark::State& s) { run(s, false, static_cast<int>(s.range(0))); }

}  // namespace

BENCHMARK(BM_Rest)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Firing)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiringEveryGeneral)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtraCoins)->Arg(1000)->Arg(2000)->ArgName("coins")->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
