#include "dsp/characters/FlangerCharacter.h"

#include "dsp/characters/SmootherTargets.h"

#include <algorithm>
#include <cmath>

void FlangerCharacter::prepare(double sampleRate, int, int numChannels)
{
    samplesPerMillisecond = static_cast<float>(0.001 * sampleRate);
    channelCount = std::max(numChannels, 1);
    lfo.prepare(sampleRate);
    lfo.setShape(Lfo::sine);
    line.prepare(channelCount, static_cast<int>(std::ceil(0.016 * sampleRate)) + 1);
    rateSmoother.reset(static_cast<int>(std::floor(0.05 * sampleRate)));
    depthSmoother.reset(static_cast<int>(std::floor(0.05 * sampleRate)));
    mixSmoother.reset(static_cast<int>(std::floor(0.01 * sampleRate)));
    mixInitialised = false;
    reset();
}

void FlangerCharacter::reset()
{
    line.reset();
    lfo.reset();
    for (auto* smoother : {&rateSmoother, &depthSmoother, &mixSmoother})
        smoother->setCurrentAndTargetValue(smoother->getTargetValue());
}

void FlangerCharacter::setParameters(float rate, float depth, float mix)
{
    rateSmoother.setTargetValue(std::max(rate, 0.0f));
    depthSmoother.setTargetValue(std::clamp(depth, 0.0f, 16.0f));
    mix = std::clamp(mix, 0.0f, 1.0f);
    jumpOrGlide(mixSmoother, mix, !mixInitialised);
    mixInitialised = true;
}

void FlangerCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = std::min(static_cast<size_t>(channelCount), block.getNumChannels());
    const auto numSamples = block.getNumSamples();
    const auto maximumDelay = line.getMaximumDelayInSamples();

    for (size_t i = 0; i < numSamples; ++i)
    {
        lfo.setRate(rateSmoother.getNextValue());
        const auto modulation = lfo.getValue(lfo.getPhase());
        lfo.advance();

        const auto depth = depthSmoother.getNextValue();
        const auto delay = std::clamp((modulation + 1.0f) * depth * samplesPerMillisecond * 0.5f, 0.0f, maximumDelay);
        const auto mix = mixSmoother.getNextValue();

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto& x = block.getChannelPointer(ch)[i];
            const auto channel = static_cast<int>(ch);
            line.write(channel, x);
            const auto delayed = line.read(channel, delay);
            x = ((delayed + x) * 0.5f) * mix + (1.0f - mix) * x;
        }
        line.advance();
    }
}

