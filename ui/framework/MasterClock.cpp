/*
 * Advances a seconds counter from a 4 ms juce::Timer. Each tick reads the nanosecond source, adds
 * the time since the previous tick in whole microseconds to a 64-bit total, and stores that total
 * as float seconds in an atomic that other threads read. The same elapsed time counts down every
 * periodic callback; a callback fires and rearms when its countdown reaches zero.
 */
#include "ui/framework/MasterClock.h"

#include <chrono>

MasterClock::MasterClock(NanosecondSource nowSource) : now(std::move(nowSource))
{
    // An empty source is replaced by std::chrono::steady_clock, which is monotonic.
    if (!now)
        now = []
        {
            return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                 std::chrono::steady_clock::now().time_since_epoch())
                                                 .count());
        };
    startTimer(4);
}

MasterClock::~MasterClock()
{
    stopTimer();
}

float MasterClock::getTime() const
{
    return time.load();
}

void MasterClock::addPeriodicCallback(const PeriodicCallback& callback)
{
    periodicCallbacks.push_back(callback);
}

void MasterClock::timerCallback()
{
    const std::int64_t tick = now();
    if (firstTick)
    {
        // The interval before the first tick is meaningless: neither the time nor the callbacks count it.
        firstTick = false;
        previousTick = tick;
        return;
    }

    // Integer division drops the sub-microsecond remainder on each tick. For example, a gap of
    // 4,000,999 ns adds 4000 µs.
    const std::int64_t elapsedMicroseconds = (tick - previousTick) / 1000;
    previousTick = tick;
    totalMicroseconds += elapsedMicroseconds;
    time.store(static_cast<float>(static_cast<double>(totalMicroseconds) / 1.0e6));

    const float elapsed = static_cast<float>(static_cast<double>(elapsedMicroseconds) / 1.0e6);
    for (auto& periodic : periodicCallbacks)
    {
        periodic.remaining -= elapsed;
        // remaining starts at 0 in a default PeriodicCallback, so a callback added that way fires
        // on the first counted tick.
        if (periodic.remaining <= 0.0f)
        {
            // Rearming to the full period discards any overshoot. With a 0.1 s period and 4 ms
            // ticks, calls come every 0.1 s plus up to one tick, and a period of 0 fires on every
            // tick.
            periodic.remaining = periodic.period;
            if (periodic.callback)
                periodic.callback();
        }
    }
}
