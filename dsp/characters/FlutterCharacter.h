#pragma once

#include "dsp/characters/SweptDelay.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>

// Flutter character: a vibrato, a delay of about 3 ms swept by a sine. The voice reads its own line earlier by the
// base delay (whole samples), so the repeat keeps its set time on average.
class FlutterCharacter
{
public:
    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    void reset();

    // Rate in Hz (taken as it is), depth 0..0.02, mix 0..1.
    void setParameters(float rate, float depth, float mix);

    void process(const juce::dsp::ProcessContextReplacing<float>& context);

    // On being selected again: its delay line takes the history that it would have heard while another character
    // played; frameAt(k, frame) gives the stereo frame of k frames ago.
    template <typename FrameAt>
    void refill(FrameAt frameAt) noexcept
    {
        sweep.refill(frameAt);
    }

    // The base delay in samples, 0.003 of the rate.
    float getBaseDelay() const { return baseDelay; }

    // The base delay in whole samples: what the voice takes off the mode's delay.
    int32_t getLatencySamples() const { return static_cast<int32_t>(baseDelay); }

private:
    SweptDelay sweep;
    float baseDelay = 0.003f * 44100.0f;
};
