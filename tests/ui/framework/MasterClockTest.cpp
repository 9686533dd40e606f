#include "ui/framework/MasterClock.h"
#include "ui/framework/MasterClockNone.h"

#include <gtest/gtest.h>

namespace
{
// A clock driven by a hand-set time in nanoseconds.
struct ManualClock
{
    std::int64_t nanoseconds = 5'000'000'000;
    MasterClock clock{ [this] { return nanoseconds; } };

    void tickAfter(double seconds)
    {
        nanoseconds += static_cast<std::int64_t>(seconds * 1e9);
        clock.timerCallback();
    }
};
} // namespace

TEST(MasterClock, CountsTheIntervalsBetweenTicks)
{
    ManualClock m;
    EXPECT_EQ(m.clock.getTime(), 0.0f);
    m.clock.timerCallback(); // the first tick only takes the time point
    EXPECT_EQ(m.clock.getTime(), 0.0f);
    m.tickAfter(0.004);
    EXPECT_NEAR(m.clock.getTime(), 0.004, 1e-7);
    m.tickAfter(2.0); // a stalled message thread: the whole stall at once
    EXPECT_NEAR(m.clock.getTime(), 2.004, 1e-6);
    const float atStall = m.clock.getTime();
    m.nanoseconds += 999; // each interval is truncated to whole microseconds
    m.clock.timerCallback();
    EXPECT_EQ(m.clock.getTime(), atStall);
}

TEST(MasterClock, KeepsAdvancingAfterManyHours)
{
    ManualClock m;
    m.clock.timerCallback();
    // 40 hours of 4 ms ticks, in steps of whole hours plus a last handful of 4 ms ticks.
    for (int hour = 0; hour < 40; ++hour)
        m.tickAfter(3600.0);
    const float before = m.clock.getTime();
    EXPECT_NEAR(before, 144000.0, 0.01);
    for (int i = 0; i < 2500; ++i) // 10 more seconds in 4 ms ticks, each far below the float's resolution
        m.tickAfter(0.004);
    EXPECT_NEAR(m.clock.getTime() - before, 10.0, 0.02);
}

TEST(MasterClock, CallsPeriodicCallbacksAndDropsTheOvershoot)
{
    ManualClock m;
    int calls = 0;
    m.clock.addPeriodicCallback({ "counter", 0.1f, [&] { ++calls; }, 0.1f });
    m.clock.addPeriodicCallback({ "empty", 0.05f, {}, 0.05f });
    m.clock.timerCallback();
    EXPECT_EQ(calls, 0) << "the first interval is not counted";
    for (int i = 0; i < 24; ++i)
        m.tickAfter(0.004); // 0.096 s
    EXPECT_EQ(calls, 0);
    m.tickAfter(0.004); // 0.1 s reached
    EXPECT_EQ(calls, 1);
    m.tickAfter(0.09); // remaining was reset to the full period: 0.01 left
    EXPECT_EQ(calls, 1);
    m.tickAfter(0.05); // overshoot of 0.04 is dropped
    EXPECT_EQ(calls, 2);
    m.tickAfter(0.09);
    EXPECT_EQ(calls, 2);
    m.tickAfter(0.01);
    EXPECT_EQ(calls, 3);
}

TEST(MasterClock, NoneStaysAtZero)
{
    MasterClockNone none;
    none.addPeriodicCallback({ "ignored", 0.1f, [] { FAIL(); }, 0.1f });
    EXPECT_EQ(none.getTime(), 0.0f);
}
