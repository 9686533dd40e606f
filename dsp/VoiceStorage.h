#pragma once

#include "dsp/StereoDelayLine.h"
#include "dsp/characters/CharacterUnits.h"

// The parts of one delay voice whose size follows the rate: its delay line (4 s) and its character units (the
// pitch shifter's frames, the short lines of the flanger, chorus and flutter), made and prepared for one rate. A
// voice takes them over whole (ModeDelayProcessor::adopt) and leaves its own in their place.
class VoiceStorage
{
public:
    // Allocates; never on the audio thread.
    void prepare(double sampleRate, int maxBlockSamples, int numChannels);

    double getSampleRate() const noexcept { return sampleRate; }

    // The longest read of a voice's line at a rate, in samples: 4 s.
    static int longestReadSamples(double sampleRate);

private:
    friend class ModeDelayProcessor;

    double sampleRate = 0.0;
    StereoDelayLine delayLine;
    CharacterUnits characters;
};
