// The whole game: how long from the program's start to the first frame that
// shows the menu (headless, and in a window on a private Xvfb), and what a
// frame of play costs in attract mode, without rendering (median and 99th
// percentile, from the engine's own frame times); and the peak resident memory
// of an attract-mode run, headless and in a window.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "framework/run_stats.h"
#include "platform/engine/virtual_display.h"
#include "platform/res/assets_dir.h"
#include "platform/scene/scene.h"

namespace {

const std::filesystem::path kSaves = std::filesystem::temp_directory_path() / ("sg-bench-" + std::to_string(::getpid()));

// Runs the executable and returns its --stats line.
nlohmann::json runGame(const std::string& args) {
    const std::string cmd = "\"" SG_GAME_EXE "\" " + args + " --stats --data-dir \"" + kSaves.string() + "\" 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while (p && (n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    if (p) ::pclose(p);
    // The stats are the last line, one JSON object.
    const size_t line = out.rfind("\n{");
    const std::string text = line == std::string::npos ? out : out.substr(line + 1);
    return nlohmann::json::parse(text, nullptr, false);
}

// A windowed case runs on a private display; without one the case is skipped.
bool startDisplay(platform::VirtualDisplay& display, benchmark::State& state) {
    std::string why;
    if (display.start(why)) return true;
    state.SkipWithError(("no virtual display: " + why).c_str());
    return false;
}

void firstMenuFrame(benchmark::State& state, bool windowed) {
    platform::VirtualDisplay display;
    if (windowed && !startDisplay(display, state)) return;
    std::filesystem::remove_all(kSaves);
    runGame("--headless --frames 1");  // the save exists, as after the first launch
    std::vector<double> ms;
    for (auto _ : state) {
        const nlohmann::json s = runGame(std::string(windowed ? "" : "--headless ") + "--frames 70");
        const double v = s.is_object() ? s.value("firstMenuMs", -1.0) : -1.0;
        if (v < 0) {
            state.SkipWithError("the menu was not shown");
            break;
        }
        ms.push_back(v);
        state.SetIterationTime(v / 1000.0);
    }
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        state.counters["medianMs"] = ms[ms.size() / 2];
    }
    std::filesystem::remove_all(kSaves);
}

void BM_FirstMenuFrameHeadless(benchmark::State& state) { firstMenuFrame(state, false); }
void BM_FirstMenuFrameWindowed(benchmark::State& state) { firstMenuFrame(state, true); }

// Peak resident memory of an attract-mode run of the executable (its --stats
// figure, the process's high-water mark). The argument is the number of frames;
// the full ten-minute run (36,000 frames) is too long for a benchmark run.
void peakMemory(benchmark::State& state, bool windowed) {
    platform::VirtualDisplay display;
    if (windowed && !startDisplay(display, state)) return;
    std::filesystem::remove_all(kSaves);
    const std::string args = std::string(windowed ? "" : "--headless ") + "--autoplay --seed 7 --frames " +
                             std::to_string(state.range(0));
    double mb = -1;
    for (auto _ : state) {
        const nlohmann::json s = runGame(args);
        mb = s.is_object() ? s.value("peakRssMb", -1.0) : -1.0;
        if (mb < 0) {
            state.SkipWithError("the game gave no figures");
            break;
        }
    }
    if (mb >= 0) state.counters["peakRssMb"] = mb;
    std::filesystem::remove_all(kSaves);
}

void BM_PeakMemoryHeadless(benchmark::State& state) { peakMemory(state, false); }
void BM_PeakMemoryWindowed(benchmark::State& state) { peakMemory(state, true); }

// Attract mode in this process, headless: the frames of play after the first
// minute (loading, the menu, the first coins are behind by then).
void BM_AutoplayFrame(benchmark::State& state) {
    std::filesystem::remove_all(kSaves);
    CommandLine c;
    c.engine.headless = true;
    c.engine.seed = 7;
    c.autoplay = true;
    c.dataDir = kSaves.string();
    double medianMs = 0, p99Ms = 0;
    {
        GameSession session(c);
        if (!session.start()) {
            state.SkipWithError(session.error().c_str());
            return;
        }
        session.run(3600);
        session.engine().clearFrameTimes();
        for (auto _ : state) session.run(1);
        medianMs = session.engine().frameTimes().quantile(0.5);
        p99Ms = session.engine().frameTimes().quantile(0.99);
        session.finish();
    }
    GameSession::resetProcessState();
    std::filesystem::remove_all(kSaves);
    state.counters["medianMs"] = medianMs;
    state.counters["p99Ms"] = p99Ms;
}

}  // namespace

BENCHMARK(BM_FirstMenuFrameHeadless)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMenuFrameWindowed)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryHeadless)->Arg(3600)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryWindowed)->Arg(3600)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoplayFrame)->Iterations(7200)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
