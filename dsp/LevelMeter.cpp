#include "dsp/LevelMeter.h"

#include "dsp/SampleChecks.h"

#include <cmath>

LevelMeter::LevelMeter()
{
    prepare(44100.0f, 0.2f);
}

void LevelMeter::prepare(float newSampleRate, float timeSeconds)
{
    if (newSampleRate == sampleRate && timeSeconds == time)
        return;
    follower.reset(static_cast<int>(std::floor(timeSeconds * newSampleRate)));
    hold.reset(static_cast<int>(std::floor(3.0f * timeSeconds * newSampleRate)));
    sampleRate = newSampleRate;
    time = timeSeconds;
}

void LevelMeter::process(const float* samples, size_t numSamples, float gain)
{
    if (numSamples == 0)
        return;
    for (size_t i = 0; i < numSamples; ++i)
    {
        // A non-finite sample counts as silence, so the displayed levels stay numbers.
        const float v = finiteOrZero(std::abs(gain * samples[i]));

        if (follower.getCurrentValue() > v)
        {
            if (follower.getTargetValue() != v)
                follower.setTargetValue(v);
        }
        else
        {
            follower.setCurrentAndTargetValue(v);
        }
        follower.getNextValue();

        const float a = hold.getCurrentValue();
        if (v >= a)
        {
            hold.setCurrentAndTargetValue(v);
            elapsed = 0.0f;
        }
        else
        {
            elapsed += 1.0f / sampleRate;
            hold.setTargetValue(elapsed < holdTime ? a : v);
        }
        hold.getNextValue();
    }
    level.store(follower.getCurrentValue(), std::memory_order_relaxed);
    peakHold.store(hold.getCurrentValue(), std::memory_order_relaxed);
}
