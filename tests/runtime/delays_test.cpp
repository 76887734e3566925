/*
 * Drives two schedulers by hand, one step at a time, so results depend on step counts and not on
 * real time. Callbacks leave their trace in counters or in a list of labels, which shows whether
 * they ran and in what order. The Delays cases cover due times, replacement and cancelling; the
 * EnterFrames cases cover how callbacks are matched and what happens when the list changes during
 * a step.
 */
#include "runtime/delays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/enter_frames.h"

namespace {
constexpr float kStep = 1.f / 60.f;

struct Recorder {
    std::vector<std::string> calls;
    std::function<void()> note(std::string s) {
        // Holds the recorder by address and the label by copy, so the recorder must stay in place
        // while its callbacks can still run.
        return [this, s] { calls.push_back(s); };
    }
};

// The step at which an entry scheduled for `time` runs (1-based), or 0.
int runStep(float time, int maxSteps = 200) {
    Delays d;
    int ranAt = 0, step = 0;
    d.delay([&] { ranAt = step; }, time);
    // The callback copies step before the loop increments it, and a non-zero ranAt ends the loop.
    // For 0.03 s, step 1 reaches 0.0167 and step 2 reaches 0.0333, so the result is 2.
    for (step = 1; step <= maxSteps && !ranAt; ++step) d.step(kStep);
    return ranAt;
}
}  // namespace

TEST(Delays, TimesRunAtTheExpectedStep) {
    // Negative, zero and NaN times are due at the first step. 0.05 s is three steps on paper, so
    // that row also guards rounding at the boundary.
    struct Case {
        float time;
        int step;
    } cases[] = {{-1.f, 1}, {0.f, 1}, {kStep, 1}, {0.03f, 2}, {0.05f, 3}, {std::nanf(""), 1}};
    for (const auto& c : cases) EXPECT_EQ(runStep(c.time), c.step) << "time " << c.time;
}

TEST(Delays, DueEntriesRunInInsertionOrderNotByTime) {
    Delays d;
    Recorder r;
    d.delay(r.note("a"), 0.03f);
    d.delay(r.note("b"), 0.02f);
    d.step(kStep);
    // One step is 0.0167 s, short of both times. The second reaches 0.0333 s and makes both due at
    // once, so "a" comes first although its time is the later one.
    EXPECT_TRUE(r.calls.empty());
    d.step(kStep);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"a", "b"}));
}

TEST(Delays, SameGroupAndNameReplacesUnlessAsked) {
    Delays d;
    Recorder r;
    d.delay(r.note("a"), 1, "g", "n");
    d.delay(r.note("b"), 2, "g", "n");
    // 130 steps are about 2.17 s, past both times, so a surviving "a" would show up in the list.
    for (int i = 0; i < 130; ++i) d.step(kStep);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"b"}));

    Delays keep;
    Recorder r2;
    keep.delay(r2.note("a"), 1, "g", "n", false);
    keep.delay(r2.note("b"), 2, "g", "n", false);
    for (int i = 0; i < 130; ++i) keep.step(kStep);
    EXPECT_EQ(r2.calls, (std::vector<std::string>{"a", "b"}));
}

TEST(Delays, AutomaticNamesCountPerInstanceAcrossClearAll) {
    Delays d;
    for (int i = 0; i < 3; ++i) d.delay([] {}, 1);
    d.clearAll();
    EXPECT_EQ(d.count(), 0u);
    d.delay([] {}, 1);
    // clearAll drops the entries but not the counter: three names were used before it, so the next
    // is the fourth.
    EXPECT_EQ(d.maxIndex(), 4);  // the next automatic name was "#4"
}

TEST(Delays, ClearByGroupOrByGroupAndName) {
    Delays d;
    Recorder r;
    d.delay(r.note("g1"), 0, "g", "1");
    d.delay(r.note("g2"), 0, "g", "2");
    d.delay(r.note("h1"), 0, "h", "1");
    d.delay(r.note("default"), 0);
    d.clear("g", "2");
    d.clear("h");
    d.step(kStep);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"g1", "default"}));

    Delays e;
    Recorder r2;
    e.delay(r2.note("x"), 0);
    // An entry scheduled without a group belongs to the group "default".
    e.clear("default");
    e.step(kStep);
    EXPECT_TRUE(r2.calls.empty());
}

TEST(Delays, CallbacksChangeTheListDuringAStep) {
    // A callback that schedules a zero delay sees it run later in the same step;
    // one that cancels a later entry stops it; clearAll ends the step.
    Delays d;
    Recorder r;
    d.delay([&] {
        r.calls.push_back("a");
        d.delay(r.note("added"), 0);
        d.clear("later");
    });
    d.delay(r.note("cancelled"), 0, "later");
    d.delay(r.note("b"), 0);
    d.step(kStep);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"a", "b", "added"}));
    EXPECT_EQ(d.count(), 0u);

    Delays stop;
    Recorder r2;
    stop.delay([&] {
        r2.calls.push_back("first");
        stop.clearAll();
        stop.delay(r2.note("after-clear"), 5);
    });
    stop.delay(r2.note("never"), 0);
    stop.step(kStep);
    EXPECT_EQ(r2.calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(stop.count(), 1u);  // the entry scheduled after clearAll waits
}

TEST(Delays, AnEntryThatCancelsItselfRunsOnce) {
    Delays d;
    int runs = 0;
    d.delay([&] {
        ++runs;
        d.clear("self");
    }, 0, "self");
    d.step(kStep);
    // Would raise runs to 2 if the entry had survived its first run.
    d.step(kStep);
    EXPECT_EQ(runs, 1);
}

TEST(EnterFrames, RegistersOnceAndClearsBeforeTheSlotIsReached) {
    EnterFrames ef;
    int a = 0, b = 0;
    // Kept in variables so the same callback can be passed again: add ignores one already
    // registered, and clear finds it.
    EnterFrames::Callback fa = [&] { ++a; };
    EnterFrames::Callback fb = [&] { ++b; };
    ef.add(fa);
    ef.add(fa);
    ef.step();
    EXPECT_EQ(a, 1);

    ef.clear(fa);
    ef.add(fa);  // cleared then added before the next step: called once
    ef.step();
    EXPECT_EQ(a, 2);

    EnterFrames ef2;
    ef2.add([&] { ef2.clear(fb); });
    ef2.add(fb);
    ef2.step();
    EXPECT_EQ(b, 0);
    // Only the clearing callback is left.
    EXPECT_EQ(ef2.count(), 1u);
}

TEST(EnterFrames, BoundMembersCompareEqualAndAddsRunInTheSameStep) {
    struct Owner {
        int n = 0;
        void tick() { ++n; }
    } o;
    EnterFrames ef;
    // Each bind call builds a new Action, yet the same object and method make them equal, so tick
    // is registered once and can be cleared through a third one.
    ef.add(platform::Action::bind(&o, &Owner::tick));
    ef.add(platform::Action::bind(&o, &Owner::tick));
    int late = 0;
    ef.add([&] { ef.add([&] { ++late; }); });
    ef.step();
    EXPECT_EQ(o.n, 1);
    // Checked before the second step, since the outer callback adds another counter each time it
    // runs.
    EXPECT_EQ(late, 1);
    ef.clear(platform::Action::bind(&o, &Owner::tick));
    ef.step();
    EXPECT_EQ(o.n, 1);
}

TEST(EnterFrames, ClearAllDuringAStepEndsIt) {
    EnterFrames ef;
    int after = 0;
    ef.add([&] { ef.clearAll(); });
    ef.add([&] { ++after; });
    ef.step();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(ef.count(), 0u);
}
