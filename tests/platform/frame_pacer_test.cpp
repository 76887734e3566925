#include "platform/core/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::FramePacer;

// Frames run over `seconds` of a display refreshing at `hz`, each refresh up
// to `jitterMs` early or late (alternately).
int framesOver(double hz, double seconds, double jitterMs = 0, int target = 60) {
    FramePacer pacer(target);
    int frames = 0;
    const int refreshes = static_cast<int>(std::lround(hz * seconds));
    for (int i = 0; i < refreshes; ++i) {
        const double t = 1000.0 * i / hz + (i % 2 ? jitterMs : -jitterMs);
        if (pacer.due(t)) ++frames;
    }
    return frames;
}

TEST(FramePacer, RunsTheTargetRateOnFastDisplaysAndEveryRefreshOnSlowOnes) {
    struct Case {
        double hz, jitterMs;
        int target, frames, slack;
    } cases[] = {
        {60, 0, 60, 600, 0},     // one frame per refresh
        {60, 1.0, 60, 600, 0},   // refreshes a little early still run
        {59.94, 0.5, 60, 599, 1},
        {120, 0, 60, 600, 1},    // every other refresh: not twice as fast
        {120, 1.0, 60, 600, 1},
        {144, 0.5, 60, 600, 2},  // an uneven ratio averages out
        {90, 0, 60, 600, 1},
        {240, 0, 60, 600, 1},
        {30, 0, 60, 300, 0},     // a slow display slows the game, one frame per refresh
        {45, 1.0, 60, 450, 0},
        {120, 0, 30, 300, 1},    // a game that asks for 30 fps
    };
    for (const Case& c : cases) {
        const int frames = framesOver(c.hz, 10, c.jitterMs, c.target);
        EXPECT_NEAR(frames, c.frames, c.slack) << c.hz << " Hz, jitter " << c.jitterMs << " ms, target " << c.target;
    }
}

TEST(FramePacer, DoesNotCatchUpAfterAStallOrAPause) {
    FramePacer pacer;
    EXPECT_TRUE(pacer.due(0));
    EXPECT_TRUE(pacer.due(16.7));
    // A refresh two seconds late (a stalled page) runs one frame, and the next
    // refreshes at the display's rate run one each, with no burst to catch up.
    EXPECT_TRUE(pacer.due(2016.7));
    int frames = 0;
    for (int i = 1; i <= 60; ++i) frames += pacer.due(2016.7 + 1000.0 * i / 120) ? 1 : 0;
    EXPECT_NEAR(frames, 30, 1);
    // Shown again after a pause: the first refresh runs at once.
    pacer.restart();
    EXPECT_TRUE(pacer.due(100000));
    EXPECT_FALSE(pacer.due(100008.3));
}

}  // namespace
