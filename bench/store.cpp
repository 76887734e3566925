// The save store's cost to the caller (the game's main thread, once a frame
// while coins pour in): handing over a save-sized text, with the disk free and
// with another program holding the database's write lock; and, for scale, a
// text handed over and waited for until it is committed on disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/store/prefs.h"

namespace {

using platform::Prefs;

// About the size of a save with a full board.
std::string saveText(int64_t n) {
    std::string s = "{\"times\": " + std::to_string(n) + ", \"_items\": [";
    for (int i = 0; i < 3000; ++i) s += std::to_string((n * 7919 + i) % 100000) + ",";
    return s + "0]}";
}

struct Folder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sg-bench-store-" + std::to_string(::getpid()));
    Folder() {
        std::filesystem::remove_all(dir);
        Prefs::setDirectory(dir);
        Prefs::setString("save", saveText(0));
        Prefs::waitWritten(std::chrono::seconds(10));
    }
    ~Folder() {
        Prefs::close();
        std::filesystem::remove_all(dir);
    }
};

void HandOver(benchmark::State& state) {
    Folder f;
    const std::string texts[2] = {saveText(1), saveText(2)};
    int64_t n = 0;
    for (auto _ : state) Prefs::setString("save", texts[++n & 1]);
    Prefs::waitWritten(std::chrono::seconds(10));
}
BENCHMARK(HandOver)->Unit(benchmark::kMicrosecond);

void HandOverWhileAnotherProgramHoldsTheLock(benchmark::State& state) {
    Folder f;
    sqlite3* other = nullptr;
    sqlite3_open_v2((f.dir / "prefs.sqlite").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const std::string texts[2] = {saveText(1), saveText(2)};
    int64_t n = 0;
    for (auto _ : state) Prefs::setString("save", texts[++n & 1]);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Prefs::waitWritten(std::chrono::seconds(10));
}
BENCHMARK(HandOverWhileAnotherProgramHoldsTheLock)->Unit(benchmark::kMicrosecond);

// For scale: the commit itself, which a frame used to wait for.
void HandOverAndWaitForTheDisk(benchmark::State& state) {
    Folder f;
    const std::string texts[2] = {saveText(1), saveText(2)};
    int64_t n = 0;
    for (auto _ : state) {
        Prefs::setString("save", texts[++n & 1]);
        Prefs::waitWritten(std::chrono::seconds(10));
    }
}
BENCHMARK(HandOverAndWaitForTheDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
