/*
 * Serves the time from one optional override, falling back to the system clock while it is empty.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {
std::optional<int64_t>& overrideMs() {
    static std::optional<int64_t> value;
    return value;
}
}  // namespace

int64_t Clock::nowMs() {
    if (overrideMs()) return *overrideMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalTime Clock::local(int64_t epochMs) {
    // Rounds down before 1970 too: -1 ms gives second -1, where plain division would give 0.
    std::time_t secs = static_cast<std::time_t>(epochMs >= 0 ? epochMs / 1000 : (epochMs - 999) / 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                     tm.tm_wday, static_cast<int64_t>(tm.tm_gmtoff)};
}

void Clock::setOverride(std::optional<int64_t> epochMs) { overrideMs() = epochMs; }

void Clock::advance(int64_t ms) {
    // The first advance pins the real time as the override, so the clock then moves only through
    // further calls.
    if (!overrideMs()) overrideMs() = nowMs();
    *overrideMs() += ms;
}

}  // namespace platform
