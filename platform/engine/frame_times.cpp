/*
 * Rounds each frame time to a microsecond slot and counts it there; a quantile walks the slots
 * upwards until the running sum reaches its rank.
 */
#include "platform/engine/frame_times.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

int64_t FrameTimes::microseconds(float ms) {
    const double us = std::round(static_cast<double>(ms) * 1000.0);
    if (!(us > 0)) return 0;  // negative or not a number: no time
    constexpr double kMost = 1e15;  // over thirty years: far beyond any frame
    return static_cast<int64_t>(std::min(us, kMost));
}

void FrameTimes::add(float ms) {
    const int64_t us = microseconds(ms);
    // A new page starts zeroed. 16.7 ms is 16700 us: page 16384, slot 316.
    Page& page = pages_[us - us % kPageSpan];
    uint32_t& n = page[static_cast<size_t>(us % kPageSpan)];
    if (n < std::numeric_limits<uint32_t>::max()) ++n;
    ++count_;
}

void FrameTimes::clear() {
    pages_.clear();
    count_ = 0;
}

double FrameTimes::quantile(double q) const {
    if (count_ == 0) return 0;
    // Of 5 frames, q 0.5 takes rank 3; the clamp lets q 0 take the shortest.
    const double rank = std::clamp(std::ceil(q * static_cast<double>(count_)), 1.0, static_cast<double>(count_));
    const auto wanted = static_cast<int64_t>(rank);
    int64_t seen = 0;
    for (const auto& [first, page] : pages_) {
        for (size_t i = 0; i < page.size(); ++i) {
            seen += page[i];
            if (seen >= wanted) return static_cast<double>(first + static_cast<int64_t>(i)) / 1000.0;
        }
    }
    // A counter held at its maximum leaves the sum short of count_, so a high rank can end here.
    return static_cast<double>(pages_.rbegin()->first + kPageSpan - 1) / 1000.0;
}

}  // namespace platform
