#include "dsp/characters/FlutterCharacter.h"

#include "dsp/characters/SmootherTargets.h"

#include <algorithm>
#include <cmath>

void FlutterCharacter::prepare(double sampleRate, int, int numChannels)
{
    lfo.prepare(sampleRate);
    lfo.setShape(Lfo::sine);
    channelCount = std::max(numChannels, 1);
    baseDelay = static_cast<float>(0.003 * sampleRate);
    line.prepare(channelCount, 2 + static_cast<int>(2.0f * baseDelay));

    const auto modulationSteps = static_cast<int>(std::floor(0.05 * sampleRate));
    rateSmoother.reset(modulationSteps);
    rateSmoother.setCurrentAndTargetValue(0.5f);
    depthSmoother.reset(modulationSteps);
    depthSmoother.setCurrentAndTargetValue(0.0f);
    mixSmoother.reset(static_cast<int>(std::floor(0.01 * sampleRate)));
    mixInitialised = false;
    reset();
}

void FlutterCharacter::reset()
{
    line.reset();
    lfo.reset();
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
}

void FlutterCharacter::setParameters(float rate, float depth, float mix)
{
    rateSmoother.setTargetValue(rate);
    depthSmoother.setTargetValue(std::clamp(depth, 0.0f, 0.02f));
    mix = std::clamp(mix, 0.0f, 1.0f);
    jumpOrGlide(mixSmoother, mix, !mixInitialised);
    mixInitialised = true;
}

void FlutterCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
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
        const auto delay = std::clamp((depth * 50.0f * modulation + 1.0f) * baseDelay, 0.0f, maximumDelay);
        const auto mix = mixSmoother.getNextValue();

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto& x = block.getChannelPointer(ch)[i];
            const auto channel = static_cast<int>(ch);
            line.write(channel, x);
            x = line.read(channel, delay) * mix + (1.0f - mix) * x;
        }
        line.advance();
    }
}

