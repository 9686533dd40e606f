#pragma once

#include "dsp/characters/LinearDelayLine.h"
#include "dsp/characters/Lfo.h"

#include <juce_dsp/juce_dsp.h>

// Chorus character: one modulated delay per channel around a centre of 8 ms, swept by a triangle. The voice sets its
// mix to 0 while another character is selected, so the chorus fades its own wet part in and out.
class ChorusCharacter
{
public:
    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    void reset();

    // Rate in Hz, depth in ms and mix, taken as they are; the delays are kept inside the lines.
    void setParameters(float rate, float depth, float mix);

    // Runs one stereo frame in place.
    void processFrame(float* frame);

    // On being selected again: its delay line takes the history that it would have heard while another character
    // played; frameAt(k, frame) gives the stereo frame of k frames ago.
    template <typename FrameAt>
    void refill(FrameAt frameAt) noexcept
    {
        lines.fill(frameAt);
    }

    static constexpr float centreDelayMs = 8.0f;

private:
    float mix = 0.5f;
    float depth = 4.0f;
    float rate = 0.5f;
    float centreDelay = centreDelayMs;
    // One line per channel (left and right), each channel swept by its own modulation value.
    LinearDelayLine lines;
    Lfo lfo;
    juce::SmoothedValue<float> mixSmoother;
    juce::SmoothedValue<float> depthSmoother;
    bool smoothersInitialised = false;
    float sampleRate = 44100.0f;
};
