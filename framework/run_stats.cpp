#include "framework/run_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "data/storage.h"
#include "data/user_storage.h"
#include "framework/const.h"

namespace {
std::chrono::steady_clock::time_point& startTime() {
    static std::chrono::steady_clock::time_point t = std::chrono::steady_clock::now();
    return t;
}
}  // namespace

void RunStats::markStart() { startTime() = std::chrono::steady_clock::now(); }

double RunStats::sinceStartMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime()).count();
}

void RunStats::reset() {
    coinsFired = coinsCollected = rolesKilled = drumsStruck = lotteries = 0;
    prizes.clear();
    firstMenuMs = -1;
}

double RunStats::quantile(std::vector<float> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(q * static_cast<double>(values.size()));
    const size_t i = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1;
    return values[i];
}

std::string RunStats::json(int64_t frames, const std::vector<float>& frameTimesMs) {
    nlohmann::ordered_json j;
    j["frames"] = frames;
    j["coinsFired"] = coinsFired;
    j["coinsCollected"] = coinsCollected;
    j["prizes"] = nlohmann::ordered_json::object();
    for (const auto& [kind, n] : prizes) j["prizes"][kind] = n;
    j["rolesKilled"] = rolesKilled;
    j["drumsStruck"] = drumsStruck;
    j["lotteries"] = lotteries;
    j["currencies"] = nlohmann::ordered_json::object();
    if (Const::userStorage && Const::userStorage->items)
        for (const auto& [name, amount] : *Const::userStorage->items) j["currencies"][name] = amount;
    j["saveWrites"] = Storage_::writeCount;
    j["firstMenuMs"] = std::round(firstMenuMs * 10.0) / 10.0;
    auto ms = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    j["frameMsMedian"] = ms(quantile(frameTimesMs, 0.5));
    j["frameMsP99"] = ms(quantile(frameTimesMs, 0.99));
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    j["peakRssMb"] = std::round(static_cast<double>(u.ru_maxrss) / 1024.0 * 10.0) / 10.0;
    return j.dump();
}
