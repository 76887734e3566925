// The helper threads share a loop's pieces: every piece is done once, whatever
// the lanes, and the threads come and go without hanging, however soon after
// they were made they are asked to stop.
#include "platform/physics/helper_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace physics_test {
namespace {

using platform::physics_detail::HelperThreads;

TEST(HelperThreads, EveryPieceIsDoneOnceOnSomeLane) {
    for (const int helpers : {0, 1, 3}) {
        HelperThreads threads;
        threads.resize(helpers);
        for (const int pieces : {0, 1, 2, 7, 300}) {
            for (int round = 0; round < 200; ++round) {
                if (round % 3 == 0) threads.alert();
                std::vector<std::atomic<int>> done(static_cast<size_t>(pieces));
                std::atomic<bool> laneInRange{true};
                threads.forEach(pieces, [&](int piece, int lane) {
                    done[size_t(piece)].fetch_add(1);
                    if (lane < 0 || lane > helpers) laneInRange = false;
                });
                for (int p = 0; p < pieces; ++p)
                    ASSERT_EQ(done[size_t(p)].load(), 1) << helpers << " helpers, piece " << p << " of " << pieces;
                ASSERT_TRUE(laneInRange) << helpers << " helpers";
            }
        }
    }
}

TEST(HelperThreads, ThreadsStopAtOnceHoweverSoonAfterTheyStart) {
    // A helper that had not yet started when it was stopped used to wait forever.
    for (int i = 0; i < 300; ++i) {
        HelperThreads threads;
        threads.resize(1 + i % 2);
        if (i % 3 == 1) threads.alert();
        if (i % 3 == 2) threads.resize(2 - i % 2);
    }
}

}  // namespace
}  // namespace physics_test
