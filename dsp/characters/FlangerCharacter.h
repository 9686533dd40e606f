#pragma once

#include "dsp/characters/SweptDelay.h"

#include <juce_dsp/juce_dsp.h>

// Flanger character: a short delay swept by a sine between 0 and the depth (up to 16 ms), mixed half and half with its
// input. It has no feedback of its own; the mode's loop surrounds it.
class FlangerCharacter
{
public:
    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    void reset();

    // Rate in Hz (at least 0), depth in ms (0..16), mix (0..1).
    void setParameters(float rate, float depth, float mix);

    void process(const juce::dsp::ProcessContextReplacing<float>& context);

    // On being selected again: its delay line takes the history that it would have heard while another character
    // played; frameAt(k, frame) gives the stereo frame of k frames ago.
    template <typename FrameAt>
    void refill(FrameAt frameAt) noexcept
    {
        sweep.refill(frameAt);
    }

private:
    float samplesPerMillisecond = 44.1f;
    SweptDelay sweep;
};
