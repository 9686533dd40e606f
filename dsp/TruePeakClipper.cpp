#include "dsp/TruePeakClipper.h"

#include <algorithm>
#include <cmath>

void TruePeakEstimator::pushSample(float sample)
{
    history[0] = history[1];
    history[1] = history[2];
    history[2] = history[3];
    history[3] = sample;
    const float halfway = (9.0f * history[1] - history[0] + 9.0f * history[2] - history[3]) / 16.0f;
    truePeak = std::max({ std::abs(history[1]), std::abs(history[2]), std::abs(halfway) });
}

void TruePeakEstimator::reset()
{
    truePeak = 0.0f;
    std::fill(std::begin(history), std::end(history), 0.0f);
}

void TruePeakClipper::prepare(double sampleRate)
{
    const float target = enable.getTargetValue();
    enable.reset(static_cast<int>(std::floor(0.01 * sampleRate)));
    enable.setCurrentAndTargetValue(target);
    recentPeaks[0] = recentPeaks[1] = 0.0f;
    inputDelay[0] = inputDelay[1] = 0.0f;
    inputDelayIndex = 0;
}

void TruePeakClipper::setEnabled(bool on, bool immediately)
{
    const float target = on ? 1.0f : 0.0f;
    if (immediately)
        enable.setCurrentAndTargetValue(target);
    else
        enable.setTargetValue(target);
}

void TruePeakClipper::process(juce::dsp::AudioBlock<float>& oneChannel)
{
    if (oneChannel.getNumChannels() == 0)
        return;
    float* samples = oneChannel.getChannelPointer(0);
    const size_t n = oneChannel.getNumSamples();
    for (size_t i = 0; i < n; ++i)
    {
        const float x = samples[i];
        const float b = inputDelay[inputDelayIndex];
        inputDelay[inputDelayIndex] = x;
        inputDelayIndex ^= 1;

        estimator.pushSample(clipRange.clipValue(x));
        const float p = estimator.getTruePeak();
        const float d = std::max({ p, recentPeaks[0], recentPeaks[1] });
        recentPeaks[0] = recentPeaks[1];
        recentPeaks[1] = p;

        float e = estimator.getDelayedSample();
        if (d >= 1.0f)
            e /= d;
        const float g = enable.getNextValue();
        samples[i] = (1.0f - g) * b + g * e;
    }
}
