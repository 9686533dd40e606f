/*
 * Runs one frequency shifter per channel, with the pair driven through a shared filter pair when
 * there are two channels. setParameters splits the common shift by the spread into each shifter's
 * target.
 */
#include "dsp/characters/StereoFrequencyShifter.h"

#include <algorithm>

void StereoFrequencyShifter::prepare(double sampleRate, int maxBlockSize, int channels)
{
    numChannels = std::clamp(channels, 1, 2);
    for (auto& shifter : shifters)
        shifter.configure({ sampleRate, 1, std::max(1, maxBlockSize) });
    filters.design(shifters[0].getFilter(), shifters[1].getFilter());
    reset();
}

void StereoFrequencyShifter::reset()
{
    for (auto& shifter : shifters)
        shifter.reset();
    filters.reset();
}

void StereoFrequencyShifter::setParameters(float shift, float spread, float mix)
{
    shift = std::clamp(shift, -1000.0f, 1000.0f);
    // The spread is 50 Hz at 1: shift 100 with spread 1 gives 50 Hz left and 150 Hz right.
    spread = numChannels < 2 ? 0.0f : 50.0f * std::clamp(spread, 0.0f, 1.0f);
    mix = std::clamp(mix, 0.0f, 1.0f);
    shifters[0].setShiftTarget(std::clamp(shift - spread, -1000.0f, 1000.0f));
    shifters[0].setMixTarget(mix);
    shifters[1].setShiftTarget(std::clamp(shift + spread, -1000.0f, 1000.0f));
    shifters[1].setMixTarget(mix);
}

void StereoFrequencyShifter::processFrame(float* frame)
{
    // The frame is interleaved, so its right sample sits just after the left one.
    processFrames(frame, frame + 1, 1);
}

void StereoFrequencyShifter::processFrames(float* left, float* right, size_t numFrames)
{
    if (numChannels == 2)
    {
        FrequencyShifter::processPair(shifters[0], shifters[1], filters, left, right, numFrames);
        return;
    }
    // With one channel only the left array is processed, one sample per call, and right is left as
    // it is.
    for (size_t i = 0; i < numFrames; ++i)
    {
        float* samples[] = { left + i };
        shifters[0].process(samples, samples, 1);
    }
}
