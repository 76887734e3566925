// The frame times of a run: counted per microsecond, their median and 99th
// percentile exactly those of the full list of times, in memory that does not
// grow with the length of the run.
#include "platform/engine/frame_times.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using platform::FrameTimes;

namespace {

// The figure as the full list gives it: the nearest rank of the sorted times,
// rounded to the microsecond.
double fromList(std::vector<float> times, double q) {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    const double rank = std::clamp(std::ceil(q * static_cast<double>(times.size())), 1.0,
                                   static_cast<double>(times.size()));
    return std::round(static_cast<double>(times[static_cast<size_t>(rank) - 1]) * 1000.0) / 1000.0;
}

TEST(FrameTimes, TheFiguresAreThoseOfTheFullList) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> play(0.5f, 18.f);
    std::exponential_distribution<float> tail(0.05f);
    const struct {
        const char* name;
        std::vector<float> times;
    } cases[] = {
        {"none", {}},
        {"one frame", {16.6667f}},
        {"all equal", std::vector<float>(1000, 2.25f)},
        {"halves of a microsecond", {0.0005f, 0.0015f, 0.0025f, 1.0005f, 2.4995f}},
        {"a slow first frame", [] {
             std::vector<float> t(500, 1.f);
             t[0] = 2500.f;
             return t;
         }()},
        {"play", [&] {
             std::vector<float> t;
             for (int i = 0; i < 20000; ++i) t.push_back(play(gen));
             return t;
         }()},
        {"a long tail", [&] {
             std::vector<float> t;
             for (int i = 0; i < 20000; ++i) t.push_back(tail(gen));
             return t;
         }()},
        {"nothing but stalls", {1999.9996f, 3000.f, 60000.f, 0.f}},
    };
    for (const auto& c : cases) {
        FrameTimes counted;
        for (float t : c.times) counted.add(t);
        EXPECT_EQ(counted.count(), static_cast<int64_t>(c.times.size())) << c.name;
        for (double q : {0.0, 0.5, 0.99, 1.0})
            EXPECT_EQ(counted.quantile(q), fromList(c.times, q)) << c.name << ", q " << q;
    }
}

TEST(FrameTimes, ALongerRunTakesNoMoreMemory) {
    std::mt19937 gen(9);
    std::uniform_real_distribution<float> play(0.5f, 30.f);
    FrameTimes counted;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) counted.add(i % 1000 == 0 ? 250.f : play(gen));
    };
    run(216000);  // an hour at sixty frames a second
    const size_t anHour = counted.bytes();
    run(4 * 216000);
    EXPECT_EQ(counted.bytes(), anHour);
    EXPECT_LT(anHour, 216000 * sizeof(float) / 4) << "well below a list of the hour's times";
    counted.clear();
    EXPECT_EQ(counted.bytes(), 0u);
    EXPECT_EQ(counted.quantile(0.5), 0);
}

}  // namespace
