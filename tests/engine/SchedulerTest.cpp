/*
 * Exercises the scheduler by calling update by hand with fixed steps, so every firing can be named
 * by its tick number. A tick first runs the functions queued for the main thread, then the
 * per-frame updates by priority, then the timers. Timers are known by key and target together, and
 * pausing works on a whole target. Many tests change the schedule from inside a callback, where
 * removals must count at once and additions wait for the next tick.
 */
#include "stagekit/scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stagekit;

namespace {

// A tick of 1/8 s keeps every sum exact in binary floating point.
constexpr float kDt = 0.125f;

class SchedulerTest : public ::testing::Test {
protected:
    // Ticks `count` times, numbering ticks from 1.
    void tick(int count) {
        // The number goes up before the update, so a callback that reads it sees the tick it is
        // running in.
        for (int i = 0; i < count; ++i) {
            ++ticks;
            scheduler.update(kDt);
        }
    }
    Scheduler scheduler;
    int ticks = 0;
    // The scheduler gets only their addresses, which must differ; the values are not used.
    int targetA = 0, targetB = 0; // addresses used as targets
};

// The repeat value counts the firings after the first, so 2 means three in all. A delay replaces
// the first interval instead of adding to it: 1.0 s with an interval of 0.25 s fires on ticks 8,
// 10 and 12.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> firingTicks; // within the first 24 ticks (3 s)
};

} // namespace

TEST_F(SchedulerTest, TimersFireRepeatPlusOneTimesAfterTheirDelay) {
    const TimerCase cases[] = {
        {"interval", 0.25f, 2, 0.0f, {2, 4, 6}},
        {"delay then interval", 0.25f, 2, 1.0f, {8, 10, 12}},
        {"every tick", 0.0f, 3, 0.0f, {1, 2, 3, 4}},
        {"delay then every tick", 0.0f, 1, 0.5f, {4, 5}},
        {"no repeat", 0.5f, 0, 0.0f, {4}},
        {"for ever", 0.5f, kRepeatForever, 0.0f, {4, 8, 12, 16, 20, 24}},
        {"for ever with delay", 1.0f, kRepeatForever, 0.25f, {2, 10, 18}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scheduler local;
        std::vector<int> fired;
        // Declared outside the loop because the callback captures it by reference and records
        // whichever tick is running.
        int tickNumber = 0;
        local.schedule([&](float) { fired.push_back(tickNumber); }, &targetA, c.interval, c.repeat,
                       c.delay, false, "t");
        for (tickNumber = 1; tickNumber <= 24; ++tickNumber)
            local.update(kDt);
        EXPECT_EQ(fired, c.firingTicks);
        // A timer with a finite count must be gone once it is spent. The last of them fires on
        // tick 12, well within the 24.
        EXPECT_EQ(local.isScheduled("t", &targetA), c.repeat == kRepeatForever);
    }
}

TEST_F(SchedulerTest, CallbackReceivesTheIntervalOrTheElapsedTime) {
    std::vector<float> args;
    scheduler.schedule([&](float dt) { args.push_back(dt); }, &targetA, 0.25f, 1, 0.5f, false,
                       "interval");
    tick(6);
    // The first call comes on tick 4 and gets the whole delay of 0.5, the second on tick 6 and
    // gets the interval.
    EXPECT_EQ(args, (std::vector<float>{0.5f, 0.25f}));
    args.clear();
    // With an interval of 0 the timer fires on every tick and gets that tick's own length.
    scheduler.schedule([&](float dt) { args.push_back(dt); }, &targetA, 0.0f, 1, 0.0f, false,
                       "frame");
    tick(2);
    EXPECT_EQ(args, (std::vector<float>{kDt, kDt}));
}

TEST_F(SchedulerTest, OneShotTimerByKeyFiresOnceAndCanBeCancelled) {
    int a = 0, b = 0;
    scheduler.schedule([&](float) { ++a; }, &targetA, 0.0f, 0, 0.5f, false, "once");
    scheduler.schedule([&](float) { ++b; }, &targetA, 0.0f, 0, 0.5f, false, "cancelled");
    // Both are due on tick 4 (0.5 / 0.125), so the cancelling happens one tick before the firing.
    tick(3);
    scheduler.unschedule("cancelled", &targetA);
    EXPECT_EQ(a, 0);
    tick(1);
    EXPECT_EQ(a, 1);
    EXPECT_FALSE(scheduler.isScheduled("once", &targetA));
    tick(8);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(SchedulerTest, SameKeyOnAnotherTargetIsAnotherTimer) {
    int a = 0, b = 0;
    // This form, without repeat and delay, goes on until it is unscheduled. Removing it for one
    // target must leave the same key on the other running, so b counts all four ticks.
    scheduler.schedule([&](float) { ++a; }, &targetA, 0.0f, false, "k");
    scheduler.schedule([&](float) { ++b; }, &targetB, 0.0f, false, "k");
    tick(2);
    scheduler.unschedule("k", &targetA);
    tick(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
}

// The timer is taken out while its own callback is still running, and must not fire again in the
// three ticks that follow.
TEST_F(SchedulerTest, UnschedulingItselfInsideTheCallback) {
    int fired = 0;
    scheduler.schedule(
        [&](float) {
            ++fired;
            scheduler.unschedule("self", &targetA);
        },
        &targetA, 0.0f, false, "self");
    tick(4);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(scheduler.isScheduled("self", &targetA));
}

TEST_F(SchedulerTest, UnschedulingAnotherTimerInsideACallbackStopsItThisTick) {
    int first = 0, second = 0;
    scheduler.schedule(
        [&](float) {
            ++first;
            scheduler.unschedule("second", &targetB);
        },
        &targetA, 0.0f, false, "first");
    // Scheduled after the first timer and so due after it in the same tick. It is removed before
    // its turn comes and never runs, not even once.
    scheduler.schedule([&](float) { ++second; }, &targetB, 0.0f, false, "second");
    tick(3);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, UnschedulingAllOfATargetInsideItsCallback) {
    int a = 0, b = 0;
    scheduler.schedule(
        [&](float) {
            ++a;
            scheduler.unscheduleAllForTarget(&targetA);
        },
        &targetA, 0.0f, false, "a");
    scheduler.schedule([&](float) { ++b; }, &targetA, 0.0f, false, "b");
    // Adding 100 here and 1 in the timer lets the total tell which of them ran. A result of 100
    // means that the update ran once and timer b not at all, as a cleared the target before b's
    // turn.
    scheduler.scheduleUpdate([&](float) { b += 100; }, &targetA, 0, false);
    tick(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 100); // the update ran before the timers in the first tick
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyOnlyUpdatesItsInterval) {
    std::vector<std::string> calls;
    scheduler.schedule([&](float) { calls.push_back("first"); }, &targetA, 1.0f, false, "k");
    // Neither a second timer nor the new callback is taken, only the interval of 0.25. The first
    // callback therefore fires on ticks 2 and 4, where the old interval of 1.0 would not have
    // fired at all.
    scheduler.schedule([&](float) { calls.push_back("second"); }, &targetA, 0.25f, false, "k");
    tick(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "first"}));
}

TEST_F(SchedulerTest, RescheduleFromInsideItsOwnCallback) {
    std::vector<int> fired;
    // After its last firing the timer schedules itself again under the same key.
    std::function<void(float)> callback = [&](float) {
        fired.push_back(ticks);
        // Only the first firing schedules again, or the chain would never end. The spent timer
        // must no longer hold its key by then: four ticks after tick 2 the new one fires on tick
        // 6.
        if (fired.size() == 1)
            scheduler.schedule(callback, &targetA, 0.5f, 0, 0.0f, false, "k");
    };
    scheduler.schedule(callback, &targetA, 0.25f, 0, 0.0f, false, "k");
    tick(8);
    EXPECT_EQ(fired, (std::vector<int>{2, 6}));
}

TEST_F(SchedulerTest, EntriesAddedDuringATickStartWithTheNextTick) {
    std::vector<std::string> log;
    // With a repeat of 0 the outer timer fires only once, so the later ticks log nothing but what
    // it added.
    scheduler.schedule(
        [&](float) {
            log.push_back("outer");
            scheduler.schedule([&](float) { log.push_back("inner"); }, &targetA, 0.0f, false,
                               "inner");
            scheduler.scheduleUpdate([&](float) { log.push_back("update"); }, &targetB, 0, false);
        },
        &targetA, 0.0f, 0, 0.0f, false, "outer");
    tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer"}));
    // Both additions start together on this tick, and the update still goes ahead of the timer
    // although it was added after it.
    tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "update", "inner"}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrivalBeforeTimers) {
    std::vector<std::string> log;
    int c = 0, d = 0, system = 0;
    // The timer is scheduled first and must still run last. Lower priority numbers run earlier,
    // and equal ones keep the order in which they were added.
    scheduler.schedule([&](float) { log.push_back("timer"); }, &d, 0.0f, false, "t");
    scheduler.scheduleUpdate([&](float) { log.push_back("p5"); }, &targetA, 5, false);
    scheduler.scheduleUpdate([&](float) { log.push_back("p0 first"); }, &targetB, 0, false);
    scheduler.scheduleUpdate([&](float) { log.push_back("p0 second"); }, &c, 0, false);
    scheduler.scheduleUpdate([&](float) { log.push_back("p-1"); }, &d, -1, false);
    scheduler.scheduleUpdate([&](float) { log.push_back("system"); }, &system,
                             Scheduler::kPrioritySystem, false);
    tick(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"system", "p-1", "p0 first", "p0 second", "p5", "timer"}));

    // unscheduleAll spares the engine's own system update.
    log.clear();
    scheduler.unscheduleAll();
    tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"system"}));
}

// Two ticks before the pause and two after it make up the 0.5 s, so the timer fires on tick 14.
// The ten paused ticks add nothing to its time, and the update runs only on the four others.
TEST_F(SchedulerTest, PausedTargetsHoldTheirTime) {
    std::vector<int> fired;
    scheduler.schedule([&](float) { fired.push_back(ticks); }, &targetA, 0.5f, false, "k");
    int updates = 0;
    scheduler.scheduleUpdate([&](float) { ++updates; }, &targetA, 0, false);
    tick(2);
    scheduler.pauseTarget(&targetA);
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
    tick(10);
    scheduler.resumeTarget(&targetA);
    tick(2);
    EXPECT_EQ(fired, (std::vector<int>{14}));
    EXPECT_EQ(updates, 4);
}

TEST_F(SchedulerTest, TimersScheduledPausedWaitForResume) {
    int fired = 0;
    scheduler.schedule([&](float) { ++fired; }, &targetA, 0.0f, true, "k");
    tick(3);
    EXPECT_EQ(fired, 0);
    // Ticks missed while paused are not made up: one tick after resuming gives one firing, not
    // four.
    scheduler.resumeTarget(&targetA);
    tick(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, TimeScaleStretchesTime) {
    int fired = 0;
    scheduler.schedule([&](float) { ++fired; }, &targetA, 0.5f, false, "k");
    // Every tick now counts as 0.25 s, so 0.5 s is reached after two ticks instead of four.
    scheduler.setTimeScale(2.0f);
    tick(2);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, MainThreadFunctionsRunAtTheStartOfTheNextTickInOrder) {
    std::vector<std::string> log;
    scheduler.scheduleUpdate([&](float) { log.push_back("update"); }, &targetA, 0, false);
    scheduler.performFunctionInMainThread([&] {
        log.push_back("first");
        // Queued while the queue runs: waits for the next tick.
        scheduler.performFunctionInMainThread([&] { log.push_back("later"); });
    });
    scheduler.performFunctionInMainThread([&] { log.push_back("second"); });
    // Queuing runs nothing by itself; the functions wait for update.
    EXPECT_TRUE(log.empty());
    tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "update"}));
    tick(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "update", "later", "update"}));
}

TEST_F(SchedulerTest, ATargetRescheduledAfterBeingClearedTakesItsNewPausedState) {
    // Within one tick a target is cleared and scheduled again paused, as when an object is
    // freed and a new one is built at the same address before the purge.
    int stale = 0, fresh = 0;
    scheduler.schedule(
        [&](float) {
            ++stale;
            scheduler.unscheduleAllForTarget(&targetA);
            // The new timer asks to start paused on a target that was running until now. If the
            // old state were kept, it would fire in the next ticks and fresh would not be 0.
            scheduler.schedule([&](float) { ++fresh; }, &targetA, 0.0f, true, "new");
        },
        &targetA, 0.0f, false, "old");
    tick(3);
    EXPECT_EQ(stale, 1);
    EXPECT_EQ(fresh, 0);
    scheduler.resumeTarget(&targetA);
    tick(1);
    EXPECT_EQ(fresh, 1);
}

// Steps such as 1/60 have no exact binary form, so a sum of 60 of them can end slightly below 1.0.
// A plain comparison would then fire one tick late, and over 600 ticks the error has more room to
// grow.
TEST(SchedulerTicks, ADelayOfNTicksWorthFiresOnTickN) {
    struct Case {
        float dt, delay;
        int tick;
    } cases[] = {
        {1.0f / 60, 1.0f, 60}, {1.0f / 60, 0.5f, 30},   {1.0f / 60, 2.0f, 120},
        {1.0f / 30, 1.0f, 30}, {1.0f / 120, 1.0f, 120}, {1.0f / 60, 0.3f, 18},
        {0.1f, 0.7f, 7},       {1.0f / 60, 10.0f, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << ", delay " << c.delay);
        Scheduler scheduler;
        int target = 0;
        int tick = 0;
        std::vector<int> fired;
        scheduler.schedule([&](float) { fired.push_back(tick); }, &target, 0.0f, 0, c.delay, false,
                           "once");
        // A repeating timer keeps the same pace: every interval on its tick, none lost.
        std::vector<int> repeats;
        // Here the same value serves as the interval, with four repeats after the first firing, so
        // an error carried from one interval to the next would show in the later ticks.
        scheduler.schedule([&](float) { repeats.push_back(tick); }, &target, c.delay, 4, 0.0f,
                           false, "repeat");
        // The loop goes one tick beyond the fifth firing, so that a late or surplus one right
        // after it is also caught.
        for (tick = 1; tick <= 5 * c.tick + 1; ++tick)
            scheduler.update(c.dt);
        EXPECT_EQ(fired, std::vector<int>{c.tick});
        EXPECT_EQ(repeats,
                  (std::vector<int>{c.tick, 2 * c.tick, 3 * c.tick, 4 * c.tick, 5 * c.tick}));
    }
}
