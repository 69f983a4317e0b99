#include "apps/common/LatencyProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using Clock = LatencyProbe::Clock;
using std::chrono::microseconds;

Clock::time_point at(double ms) {
    return Clock::time_point(microseconds(static_cast<long long>(ms * 1000.0)));
}

std::vector<double> oneTo(int n) {
    std::vector<double> values;
    for (int i = n; i >= 1; --i) // unsorted on purpose
        values.push_back(i);
    return values;
}

constexpr int kRate = 48000;
constexpr int kBuffer = 128; // 2.67 ms

} // namespace

TEST(LatencyProbe, SpreadTakesTheNearestRankForP99) {
    struct Case {
        std::vector<double> values;
        double min, median, p99, max;
    };
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{4.0}, 4, 4, 4, 4},
        {{3.0, 1.0}, 1, 2, 3, 3},
        // 99 of 100 are at most 99: one slow tap in a hundred is not the p99.
        {oneTo(100), 1, 50.5, 99, 100},
        // 150 taps: the 149th, so the single slowest still stays out of it.
        {oneTo(150), 1, 75.5, 149, 150},
        // Two slow taps in 150 are more than 1 %: the p99 is one of them.
        {[] {
             std::vector<double> v(148, 2.0);
             v.push_back(9.0);
             v.push_back(8.0);
             return v;
         }(),
         2, 2, 8, 9},
    };
    for (const Case& c : cases) {
        const LatencyProbe::Spread s = LatencyProbe::spread(c.values);
        EXPECT_DOUBLE_EQ(s.min, c.min) << c.values.size();
        EXPECT_DOUBLE_EQ(s.median, c.median) << c.values.size();
        EXPECT_DOUBLE_EQ(s.p99, c.p99) << c.values.size();
        EXPECT_DOUBLE_EQ(s.max, c.max) << c.values.size();
    }
}

// A tap is timed from the moment its event entered the queue, so the time it waited there for
// the loop counts, and up to the end of the first callback that starts at or after the frame
// the note could first be in.
TEST(LatencyProbe, TimesATapFromItsEventEnteringTheQueue) {
    LatencyProbe probe({}, 10, 1);
    probe.onPushed(0, at(100.0));
    // The loop was busy: the event waited 4 ms before the view saw it.
    probe.onHandling(0);
    probe.onNoteStarted(at(104.0), 5000, 5000);
    // A callback that began before the note's frame does not carry it...
    probe.onMixed(5000 + 64, kBuffer, kRate, at(105.0));
    // ...the next one does.
    probe.onMixed(5000 + 64 + kBuffer, kBuffer, kRate, at(107.5));

    const LatencyProbe::Result r = probe.summary(1.5);
    EXPECT_EQ(r.taps, 1);
    EXPECT_EQ(r.measured, 1);
    EXPECT_EQ(r.ambiguous, 0);
    EXPECT_NEAR(r.input.median, 4.0, 1e-9);
    EXPECT_NEAR(r.mix.median, 3.5 + 1.5, 1e-9);
    EXPECT_NEAR(r.total.median, 7.5 + 1.5, 1e-9);
    EXPECT_NEAR(r.total.max, r.input.max + r.mix.max, 1e-9);
}

TEST(LatencyProbe, CountsOnlyNotesOfItsOwnTapsAndTheirFirstNote) {
    LatencyProbe probe({}, 10, 1);
    // A note no tap of the probe's set off (the game's own sound).
    probe.onNoteStarted(at(1.0), 0, 0);
    probe.onPushed(0, at(10.0));
    probe.onHandling(0);
    probe.onNoteStarted(at(11.0), 1000, 1000);
    // A second note of the same tap (a chord) is not timed again.
    probe.onNoteStarted(at(11.1), 1000, 1000);
    // A tap whose note was started while a callback ran: kept, counted as maybe one buffer
    // long.
    probe.onPushed(1, at(20.0));
    probe.onHandling(1);
    probe.onNoteStarted(at(21.0), 1100, 1100 + kBuffer);
    // A tap handled but not yet mixed is not measured.
    probe.onPushed(2, at(30.0));
    probe.onHandling(2);
    probe.onNoteStarted(at(31.0), 5000, 5000);
    probe.onMixed(1000 + kBuffer, kBuffer, kRate, at(13.0));
    probe.onMixed(1100 + 2 * kBuffer, kBuffer, kRate, at(23.0));

    const LatencyProbe::Result r = probe.summary(0.0);
    EXPECT_EQ(r.taps, 3);
    EXPECT_EQ(r.measured, 2);
    EXPECT_EQ(r.ambiguous, 1);
    EXPECT_NEAR(r.total.min, 3.0, 1e-9);
    EXPECT_NEAR(r.total.max, 3.0, 1e-9);
}

TEST(LatencyProbe, CountsCallbacksThatCameLateAsUnderruns) {
    LatencyProbe probe({}, 10, 1);
    const double buffer = 1000.0 * kBuffer / kRate;
    // On time, a little late (within one and a half buffers), then a gap of two buffers.
    const double gaps[] = {buffer, buffer, 1.4 * buffer, buffer, 2.0 * buffer, buffer};
    double t = 0.0;
    uint64_t frames = kBuffer;
    probe.onMixed(frames, kBuffer, kRate, at(t));
    for (double gap : gaps) {
        t += gap;
        frames += kBuffer;
        probe.onMixed(frames, kBuffer, kRate, at(t));
    }
    const LatencyProbe::Result r = probe.summary(0.0);
    EXPECT_EQ(r.callbacks, 7);
    EXPECT_EQ(r.lateCallbacks, 1);
    EXPECT_NEAR(r.maxCallbackGapMs, 2.0 * buffer, 1e-3);
}
