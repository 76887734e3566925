/*
 * Converts between calendar dates and counts of days or 100 ns ticks, in both directions through
 * years that start on 1 March, so that the leap day falls at the end of a year.
 */
#include "data/date_time.h"

#include <cstdio>

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Counts days from 1 March: 1 March gives 0, and 1 January gives 1532 / 5 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
const int64_t kEpochOfYear1 = daysFromCivil(1, 1, 1);
}  // namespace

int64_t DateTime::dayNumber() const { return daysFromCivil(year, month, day) - kEpochOfYear1; }

DateTime DateTime::fromTicks(int64_t ticks) {
    const int64_t secs = ticks / 10'000'000;
    // Tick 0 gives z = 306, hence mp = 10 and 1 January; the year comes out as 0 and gains 1 for
    // January and February. Ticks must not be negative, since these divisions truncate towards
    // zero.
    int64_t z = secs / 86400 + kEpochOfYear1 + 719468;
    const int64_t sod = secs % 86400;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    DateTime t;
    t.day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int32_t>(yoe + era * 400 + (t.month <= 2));
    t.hour = static_cast<int32_t>(sod / 3600);
    t.minute = static_cast<int32_t>(sod / 60 % 60);
    t.second = static_cast<int32_t>(sod % 60);
    return t;
}

std::string DateTime::toString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}
