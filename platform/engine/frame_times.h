#pragma once
// FrameTimes: the work time of every frame a run has had, kept as counts per
// microsecond rather than as a list, so that a run of any length holds the
// same few pages of counts (one page per millisecond of frame time that
// occurs) while its quantiles stay exact at the microsecond.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

namespace platform {

class FrameTimes {
public:
    void add(float ms);
    void clear();
    // Frames counted.
    int64_t count() const { return count_; }
    // The q-quantile (0 to 1) by the nearest rank, in milliseconds rounded to
    // the microsecond (halves away from zero); 0 when nothing is counted.
    double quantile(double q) const;
    // The memory the counts take.
    size_t bytes() const { return pages_.size() * sizeof(Page); }

    // A frame time in whole microseconds, as the quantiles report it.
    static int64_t microseconds(float ms);

private:
    static constexpr int64_t kPageSpan = 1024;  // microseconds a page counts
    using Page = std::array<uint32_t, kPageSpan>;
    std::map<int64_t, Page> pages_;  // by the first microsecond of the page
    int64_t count_ = 0;
};

}  // namespace platform
