/*
 * Keeps a run's counters and start time, and writes them out with save currencies, frame times and
 * peak memory as one JSON string. Call markStart first, since elapsed time is measured from it.
 */
#include "framework/run_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "data/storage.h"
#include "data/user_storage.h"
#include "platform/engine/frame_times.h"
#include "context/const.h"

namespace {
// Set on first use, so without markStart the first elapsed reading is close to zero.
std::chrono::steady_clock::time_point& startTime() {
    static std::chrono::steady_clock::time_point t = std::chrono::steady_clock::now();
    return t;
}
}  // namespace

void RunStats::markStart() { startTime() = std::chrono::steady_clock::now(); }

double RunStats::sinceStartMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime()).count();
}

// The start time and the storage write count are not touched here.
void RunStats::reset() {
    coinsFired = coinsCollected = itemsLost = rolesKilled = drumsStruck = lotteries = 0;
    boardItemFrames = boardItemSum = boardItemsMost = 0;
    prizes.clear();
    firstMenuMs = -1;
}

std::string RunStats::json(int64_t frames, const platform::FrameTimes& frameTimes) {
    // The ordered type keeps keys in the order they are inserted.
    nlohmann::ordered_json j;
    j["frames"] = frames;
    j["coinsFired"] = coinsFired;
    j["coinsCollected"] = coinsCollected;
    j["itemsLost"] = itemsLost;
    // Created up front so a run without prizes still reports an empty object.
    j["prizes"] = nlohmann::ordered_json::object();
    for (const auto& [kind, n] : prizes) j["prizes"][kind] = n;
    j["rolesKilled"] = rolesKilled;
    j["drumsStruck"] = drumsStruck;
    j["lotteries"] = lotteries;
    // No counted frames gives 0 instead of a division by zero; a sum of 7 over 3 frames is
    // reported as 2.3.
    const double mean = boardItemFrames > 0 ? static_cast<double>(boardItemSum) / static_cast<double>(boardItemFrames) : 0;
    j["boardItemsMean"] = std::round(mean * 10.0) / 10.0;
    j["boardItemsMost"] = boardItemsMost;
    j["currencies"] = nlohmann::ordered_json::object();
    if (Const::userStorage && Const::userStorage->items)
        for (const auto& [name, amount] : *Const::userStorage->items) j["currencies"][name] = amount;
    j["saveWrites"] = Storage_::writeCount;
    // Stays -1 until a time is recorded.
    j["firstMenuMs"] = std::round(firstMenuMs * 10.0) / 10.0;
    // Counted to the microsecond, as they are written.
    j["frameMsMedian"] = frameTimes.quantile(0.5);
    j["frameMsP99"] = frameTimes.quantile(0.99);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives this figure in kilobytes, so 153700 becomes 150.1.
    j["peakRssMb"] = std::round(static_cast<double>(u.ru_maxrss) / 1024.0 * 10.0) / 10.0;
    return j.dump();
}
