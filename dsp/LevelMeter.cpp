#include "dsp/LevelMeter.h"

#include "dsp/FourLanes.h"
#include "dsp/SampleChecks.h"

#include <algorithm>
#include <cmath>

namespace
{
// finiteOrZero(|gain x|) of each sample: a non-finite sample counts as silence.
void magnitudes(const float* samples, float* out, size_t numSamples, float gain) noexcept
{
    using namespace fourLanes;
    size_t i = 0;
    const Lanes scale = all(gain);
    for (; i + count <= numSamples; i += count)
        store(out + i, finiteOrZero(magnitude(scale * load(samples + i))));
    for (; i < numSamples; ++i)
        out[i] = finiteOrZero(std::abs(gain * samples[i]));
}
} // namespace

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
    // The sample after a peak on which the hold time runs out, counted as adding up one sample's time at a time.
    float elapsed = 0.0f;
    holdSamples = 0;
    while (elapsed < holdTime && holdSamples < maxHoldSamples)
    {
        elapsed += 1.0f / sampleRate;
        ++holdSamples;
    }
    samplesSinceHoldPeak = holdSamples;
}

void LevelMeter::process(const float* samples, size_t numSamples, float gain)
{
    if (numSamples == 0)
        return;
    float v[stepSamples];
    for (size_t start = 0; start < numSamples; start += stepSamples)
    {
        const size_t length = std::min(stepSamples, numSamples - start);
        magnitudes(samples + start, v, length, gain);
        // A step that ends in a run of one magnitude (silence, above all) moves in two parts, so that a fall towards
        // it starts where the run starts, as it does sample by sample.
        size_t runStart = length - 1;
        while (runStart > 0 && v[runStart - 1] == v[length - 1])
            --runStart;
        if (runStart + 1 >= length)
            runStart = 0; // no run: one part
        if (runStart > 0)
            followPart(v, runStart);
        followPart(v + runStart, length - runStart);
    }
    level.store(follower.getCurrentValue(), std::memory_order_relaxed);
    peakHold.store(hold.getCurrentValue(), std::memory_order_relaxed);
}

void LevelMeter::followPart(const float* v, size_t numSamples) noexcept
{
    // Sample by sample, a magnitude at or above the value takes it at once, and each lower one becomes the target of
    // a new fall when it differs from the last. Over a part, the value rises to the part's largest magnitude and falls
    // towards the mean of the magnitudes after it, or, when nothing in the part reaches it, falls towards their mean.
    size_t peak = 0;
    // Sums in double precision: the mean of magnitudes near the largest float stays finite.
    double sum = 0.0, sumThroughPeak = v[0];
    for (size_t i = 0; i < numSamples; ++i)
    {
        sum += v[i];
        if (v[i] >= v[peak])
        {
            peak = i;
            sumThroughPeak = sum;
        }
    }
    const float largest = v[peak];
    const size_t afterPeak = numSamples - 1 - peak;

    if (largest >= follower.getCurrentValue())
    {
        follower.setCurrentAndTargetValue(largest);
        if (afterPeak > 0)
            fall(follower, static_cast<float>((sum - sumThroughPeak) / static_cast<double>(afterPeak)), afterPeak);
    }
    else
    {
        fall(follower, static_cast<float>(sum / static_cast<double>(numSamples)), numSamples);
    }

    // The hold restarts its time at its last peak and falls from the sample on which the time runs out.
    size_t heldFrom = 0;
    if (largest >= hold.getCurrentValue())
    {
        hold.setCurrentAndTargetValue(largest);
        samplesSinceHoldPeak = 0;
        heldFrom = peak + 1;
    }
    const size_t stillHeld = holdSamples > samplesSinceHoldPeak ? holdSamples - 1 - samplesSinceHoldPeak : 0;
    const size_t release = std::min(numSamples, heldFrom + stillHeld);
    samplesSinceHoldPeak = std::min(samplesSinceHoldPeak + (numSamples - heldFrom), holdSamples);
    if (release < numSamples)
    {
        double sumReleased = 0.0;
        for (size_t i = release; i < numSamples; ++i)
            sumReleased += v[i];
        const size_t released = numSamples - release;
        fall(hold, static_cast<float>(sumReleased / static_cast<double>(released)), released);
    }
}

void LevelMeter::fall(Follower& value, float target, size_t numSamples) noexcept
{
    if (numSamples == 0)
        return;
    if (value.getTargetValue() != target)
        value.setTargetValue(target);
    value.skip(static_cast<int>(numSamples));
}
