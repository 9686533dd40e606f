#include "dsp/characters/TubeCharacter.h"

#include "dsp/characters/SmootherTargets.h"

#include <algorithm>
#include <cmath>

void TubeCharacter::prepare(double newSampleRate, int, int)
{
    sampleRate = newSampleRate;
    oversampled = sampleRate / 44100.0 > 1.9;
    const auto steps = static_cast<int>(std::floor(0.01 * sampleRate));
    inputGainSmoother.reset(steps);
    mixSmoother.reset(steps);
    crossfadePosition = 1.0f;
    orderInitialised = false;
    smoothersInitialised = false;
    clearChannels();
}

void TubeCharacter::reset()
{
    crossfadePosition = 1.0f;
    clearChannels();
    inputGainSmoother.setCurrentAndTargetValue(inputGainSmoother.getTargetValue());
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
}

void TubeCharacter::clearChannels()
{
    channels.fill(ChannelState{});
}

void TubeCharacter::setParameters(float inputGain, float drive, float mix)
{
    inputGain = std::clamp(inputGain, 0.0f, 1.0f);
    drive = std::clamp(drive, 0.0f, 1.0f);
    mix = std::clamp(mix, 0.0f, 1.0f);

    jumpOrGlide(inputGainSmoother, inputGain, !smoothersInitialised);
    jumpOrGlide(mixSmoother, mix, !smoothersInitialised);
    smoothersInitialised = true;

    const auto newOrder = static_cast<int32_t>((1.0f - drive) * 9.0f + 1.0f);
    if (orderInitialised && newOrder != order)
    {
        oldOrder = order;
        oldCoefficient = coefficient;
        for (auto& channel : channels)
        {
            channel.oldS1 = channel.s1;
            channel.oldS2 = channel.s2;
        }
        crossfadePosition = 0.0f;
        crossfadeStep = static_cast<float>(1.0 / std::max(0.02 * sampleRate, 1.0));
    }
    order = newOrder;
    coefficient = 1.0 / (order + 1);
    orderInitialised = true;
}

void TubeCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = std::min<size_t>(block.getNumChannels(), channels.size());
    const auto numSamples = block.getNumSamples();

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto gain = inputGainSmoother.getNextValue();
        const auto mix = mixSmoother.getNextValue();
        const auto position = crossfadePosition;

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto& state = channels[ch];
            auto* data = block.getChannelPointer(ch);
            const auto x = data[i];
            auto u = x * gain;
            if (oversampled)
            {
                const auto current = static_cast<double>(u);
                u = static_cast<float>((current + state.previousInput) / 2.0);
                state.previousInput = current;
            }

            auto y = shape(u, order, coefficient, oversampled, state.s1, state.s2);
            if (position < 1.0f)
                y = shape(u, oldOrder, oldCoefficient, oversampled, state.oldS1, state.oldS2) * (1.0f - position)
                    + y * position;

            data[i] = mix * y + (1.0f - mix) * x;
        }

        if (crossfadePosition < 1.0f)
            crossfadePosition = std::min(crossfadePosition + crossfadeStep, 1.0f);
    }
}

float TubeCharacter::shape(float u, int32_t n, double c, bool averaging, double& s1, double& s2)
{
    const auto w = std::clamp(static_cast<double>(u), -1.0, 1.0) / n;
    const auto g = w >= 0.0 ? 1.0 - std::sqrt(w) : 1.0 + std::sqrt(-w);
    const auto shaped = n * (w - std::abs(w) * w * g * 0.25);

    auto power = 1.0;
    const auto magnitude = std::abs(shaped);
    for (int32_t k = 0; k < n; ++k)
        power *= magnitude;

    const auto y = static_cast<float>((shaped - power / (n + 1)) * (1.0 / n + 1.0));

    double y2 = y;
    double r = y;
    if (averaging)
    {
        y2 = static_cast<float>((y + s1) / 2.0);
        s1 = y;
        r = (y2 + s2) / 2.0;
    }

    const auto delta = s2 - y2;
    s2 = y2;
    const auto k = delta > 0.0 ? 1.0 + std::sqrt(delta) / 2.0 : 1.0 - std::sqrt(-delta) / 2.0;
    r -= std::abs(r) * r * k * c;

    return static_cast<float>(std::clamp(r, -0.52, 0.52) * 1.923076923076923);
}
