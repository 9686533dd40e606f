#pragma once

#include "ui/framework/MasterClockInterface.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// Counts seconds on the message thread with a 4 ms timer and publishes them for the render thread. The running
// total is kept in whole microseconds, so the clock keeps advancing however long the editor stays open; the
// published float only coarsens.
class MasterClock : public juce::Timer, public MasterClockInterface
{
public:
    using NanosecondSource = std::function<std::int64_t()>;

    // `now` gives a monotonic time in nanoseconds; the default reads std::chrono::steady_clock.
    explicit MasterClock(NanosecondSource now = {});
    ~MasterClock() override;

    float getTime() const override;
    void addPeriodicCallback(const PeriodicCallback& callback) override;

    // One tick: the time since the previous tick is added (the very first tick only takes the time point).
    void timerCallback() override;

private:
    NanosecondSource now;
    std::int64_t previousTick = 0;
    std::int64_t totalMicroseconds = 0;
    std::atomic<float> time{ 0.0f };
    bool firstTick = true;
    std::vector<PeriodicCallback> periodicCallbacks;
};
