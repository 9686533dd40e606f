#pragma once

#include "dsp/characters/FrequencyShifter.h"

#include <array>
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

    int32_t getNumChannels() const { return numChannels; }
    FrequencyShifter& getShifter(int channel) { return shifters[static_cast<size_t>(channel)]; }

private:
    std::array<FrequencyShifter, 2> shifters;
    int32_t numChannels = 2;
};
