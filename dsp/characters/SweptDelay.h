#pragma once

#include "dsp/characters/LinearDelayLine.h"
#include "dsp/characters/Lfo.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdint>

// What the flanger and the flutter share: a short line per channel read at a delay swept by a sine, with gliding
// rate, depth and mix. Each character says how the sine and the depth give the delay and how the delayed sample
// becomes the wet one; the output is wet * mix + (1 - mix) * input.
class SweptDelay
{
public:
    // Sizes the line (allocates only when it grows), sets the glide lengths and clears the line and the sine.
    void prepare(double sampleRate, int numChannels, int lineSamples);
    // Clears the line and the sine; the mix jumps to its target.
    void clear();
    // The rate and depth glide to their targets; the mix jumps to its first value and glides to later ones.
    void setTargets(float rate, float depth, float mix);
    // The rate and depth stand at these values at once.
    void setModulationNow(float rate, float depth);
    // The rate and depth jump to their targets.
    void finishModulationGlides();

    template <typename FrameAt>
    void refill(FrameAt frameAt) noexcept
    {
        line.fill(frameAt);
    }

    // delayOf(modulation, depth) gives the delay in samples before it is kept inside the line; wetOf(delayed, x)
    // gives the wet sample from the delayed one and the input.
    template <typename DelayOf, typename WetOf>
    void process(const juce::dsp::ProcessContextReplacing<float>& context, DelayOf delayOf, WetOf wetOf)
    {
        auto& block = context.getOutputBlock();
        const auto numChannels = std::min(block.getNumChannels(), static_cast<size_t>(channelCount));
        const auto numSamples = block.getNumSamples();
        const auto maximumDelay = line.getMaximumDelayInSamples();

        for (size_t i = 0; i < numSamples; ++i)
        {
            lfo.setRate(rateSmoother.getNextValue());
            const auto modulation = lfo.getValue(lfo.getPhase());
            lfo.advance();

            const auto depth = depthSmoother.getNextValue();
            const auto delay = std::clamp(delayOf(modulation, depth), 0.0f, maximumDelay);
            const auto mix = mixSmoother.getNextValue();

            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                auto& x = block.getChannelPointer(ch)[i];
                const auto channel = static_cast<int>(ch);
                line.write(channel, x);
                x = wetOf(line.read(channel, delay), x) * mix + (1.0f - mix) * x;
            }
            line.advance();
        }
    }

private:
    juce::SmoothedValue<float> rateSmoother;
    juce::SmoothedValue<float> depthSmoother;
    juce::SmoothedValue<float> mixSmoother;
    bool mixInitialised = false;
    Lfo lfo;
    LinearDelayLine line;
    int32_t channelCount = 2;
};
