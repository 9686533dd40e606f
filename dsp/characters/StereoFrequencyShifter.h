#pragma once

#include "dsp/characters/FrequencyShifter.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Frequency-shift character: one shifter per channel. The spread shifts the left channel down and the right channel
// up from the common shift.
class StereoFrequencyShifter
{
public:
    void prepare(double sampleRate, int maxBlockSize, int numChannels);
    void reset();

    // Shift in Hz (-1000..1000), spread 0..1 (50 Hz at 1, only with two channels), mix 0..1.
    void setParameters(float shift, float spread, float mix);

    // Runs one stereo frame in place; with one channel only the left sample is processed.
    void processFrame(float* frame);
    // Frames given as two channel arrays, in place: the same as processFrame on each frame in turn.
    void processFrames(float* left, float* right, size_t numFrames);

    int32_t getNumChannels() const { return numChannels; }
    FrequencyShifter& getShifter(int channel) { return shifters[static_cast<size_t>(channel)]; }

private:
    std::array<FrequencyShifter, 2> shifters;
    // With two channels, the two shifters' filters run side by side here.
    ComplexPoleFilterPair filters;
    int32_t numChannels = 2;
};
