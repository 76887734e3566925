#pragma once
// A calendar date and time of day, to the second (no time zone).
#include <cstdint>
#include <string>

struct DateTime {
    int32_t year = 1, month = 1, day = 1;
    int32_t hour = 0, minute = 0, second = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;

    static bool isLeapYear(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
    static int32_t daysInMonth(int32_t y, int32_t m) {
        static constexpr int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
    }
    // Whether the fields name a real instant between the years 1 and 9999.
    bool valid() const {
        return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
               day <= daysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
               second >= 0 && second < 60;
    }
    // Days since 1 January of the year 1.
    int64_t dayNumber() const;
    // Ticks of 100 ns since 1 January of the year 1, 0:00:00.
    int64_t ticks() const { return ((dayNumber() * 24 + hour) * 60 + minute) * 60LL * 10'000'000 + second * 10'000'000LL; }
    static DateTime fromTicks(int64_t ticks);
    // "yyyy-MM-dd HH:mm:ss"
    std::string toString() const;
};
