#pragma once
// The local wall clock (sign-in days, the save's day number, sound repeat limits).
// Tests replace it with a controllable time.
#include <cstdint>
#include <optional>

namespace platform {

struct LocalTime {
    int year, month, day;       // month 1..12, day 1..31
    int hour, minute, second;
    int weekday;                // 0 = Sunday
    int64_t utcOffsetSeconds;   // local time minus UTC
};

class Clock {
public:
    // Milliseconds since the Unix epoch (UTC), or the override when one is set.
    static int64_t nowMs();
    // The broken-down local time of an instant, in the process's time zone.
    static LocalTime local(int64_t epochMs);
    static LocalTime localNow() { return local(nowMs()); }
    // Fix the clock at an instant (tests); std::nullopt returns to the real clock.
    static void setOverride(std::optional<int64_t> epochMs);
    static void advance(int64_t ms);
};

}  // namespace platform
