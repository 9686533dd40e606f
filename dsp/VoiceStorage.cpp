/*
 * Sizes a voice's delay line for its longest read and prepares, then clears, its character units.
 */
#include "dsp/VoiceStorage.h"

#include <cmath>

int VoiceStorage::longestReadSamples(double rate)
{
    // At 48000 Hz: ceil(4 * 48000) = 192000 samples.
    return static_cast<int>(std::ceil(4.0f * static_cast<float>(rate)));
}

void VoiceStorage::prepare(double rate, int maxBlockSamples, int numChannels)
{
    sampleRate = rate;
    delayLine.setMaximumDelayInSamples(longestReadSamples(rate));
    characters.prepare(rate, maxBlockSamples, numChannels);
    characters.reset();
}
