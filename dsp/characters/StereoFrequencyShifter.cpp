#include "dsp/characters/StereoFrequencyShifter.h"

#include <algorithm>

void StereoFrequencyShifter::prepare(double sampleRate, int maxBlockSize, int channels)
{
    numChannels = std::clamp(channels, 1, 2);
    for (auto& shifter : shifters)
        shifter.configure({ sampleRate, 1, std::max(1, maxBlockSize) });
    reset();
}

void StereoFrequencyShifter::reset()
{
    for (auto& shifter : shifters)
        shifter.reset();
}

void StereoFrequencyShifter::setParameters(float shift, float spread, float mix)
{
    shift = std::clamp(shift, -1000.0f, 1000.0f);
    spread = numChannels < 2 ? 0.0f : 50.0f * std::clamp(spread, 0.0f, 1.0f);
    mix = std::clamp(mix, 0.0f, 1.0f);
    shifters[0].setShiftTarget(std::clamp(shift - spread, -1000.0f, 1000.0f));
    shifters[0].setMixTarget(mix);
    shifters[1].setShiftTarget(std::clamp(shift + spread, -1000.0f, 1000.0f));
    shifters[1].setMixTarget(mix);
}

void StereoFrequencyShifter::processFrame(float* frame)
{
    for (int32_t channel = 0; channel < numChannels; ++channel)
    {
        float* samples[] = { frame + channel };
        shifters[static_cast<size_t>(channel)].process(samples, samples, 1);
    }
}
