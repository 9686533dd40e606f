#include "dsp/characters/DisperserCharacter.h"

#include "dsp/characters/CharacterLimits.h"

#include <algorithm>
#include <cmath>

DisperserCharacter::Coefficients DisperserCharacter::makeCoefficients(float f, float quality, double rate)
{
    const auto n = 1.0f / std::tan(juce::MathConstants<float>::pi * f / static_cast<float>(rate));
    const auto e = n / quality;
    const auto c = 1.0f / (1.0f + e + n * n);
    return {c * (1.0f - e + n * n), 2.0f * c * (1.0f - n * n)};
}

float DisperserCharacter::maximumFrequency(double rate)
{
    return limitCutoffToRate(12000.0f, rate);
}

float DisperserCharacter::clampFrequency(float f) const
{
    return std::clamp(f, 50.0f, std::max(50.0f, maximumFrequency(sampleRate)));
}

void DisperserCharacter::prepare(double newSampleRate, int, int)
{
    sampleRate = newSampleRate;
    frequency = clampFrequency(frequency);
    const auto coefficients = makeCoefficients(frequency, q, sampleRate);
    writeCoefficients(coefficients.a, coefficients.b);

    const auto coefficientSteps = static_cast<int>(std::floor(0.025 * sampleRate));
    outerSmoother.reset(coefficientSteps);
    outerSmoother.setCurrentAndTargetValue(coefficients.a);
    middleSmoother.reset(coefficientSteps);
    middleSmoother.setCurrentAndTargetValue(coefficients.b);
    sectionCountSmoother.reset(static_cast<int>(std::floor(0.05 * sampleRate)));
    sectionCountSmoother.setCurrentAndTargetValue(static_cast<float>(sectionCount));
    mixSmoother.reset(static_cast<int>(std::floor(0.01 * sampleRate)));
    mixInitialised = false;
    reset();
}

void DisperserCharacter::reset()
{
    for (auto& channel : sections)
        channel.fill(SectionState{});
    for (auto* smoother : {&outerSmoother, &middleSmoother, &sectionCountSmoother, &mixSmoother})
        smoother->setCurrentAndTargetValue(smoother->getTargetValue());
    coefficientsPending = true;
}

void DisperserCharacter::setParameters(float newFrequency, float newQ, float amount, float mix)
{
    frequency = clampFrequency(newFrequency);
    q = std::clamp(newQ, 0.125f, 2.5f);
    sectionCount = static_cast<int32_t>(std::clamp(std::round(amount), 1.0f, static_cast<float>(maximumSections)));
    mix = std::clamp(mix, 0.0f, 1.0f);

    if (mixInitialised)
        mixSmoother.setTargetValue(mix);
    else
    {
        mixSmoother.setCurrentAndTargetValue(mix);
        mixInitialised = true;
    }

    sectionCountSmoother.setTargetValue(static_cast<float>(sectionCount));
    const auto coefficients = makeCoefficients(frequency, q, sampleRate);
    outerSmoother.setTargetValue(coefficients.a);
    middleSmoother.setTargetValue(coefficients.b);
}

void DisperserCharacter::writeCoefficients(float a, float b)
{
    shared = {a, b};
}

void DisperserCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = std::min<size_t>(block.getNumChannels(), sections.size());
    const auto numSamples = block.getNumSamples();

    for (size_t i = 0; i < numSamples; ++i)
    {
        if (outerSmoother.isSmoothing() || middleSmoother.isSmoothing())
        {
            const auto a = outerSmoother.getNextValue();
            const auto b = middleSmoother.getNextValue();
            writeCoefficients(a, b);
        }
        else if (coefficientsPending)
            writeCoefficients(outerSmoother.getTargetValue(), middleSmoother.getTargetValue());
        coefficientsPending = false;

        const auto count = sectionCountSmoother.getNextValue();
        const auto whole = static_cast<int32_t>(count);
        const auto fraction = count - static_cast<float>(whole);
        const auto mix = mixSmoother.getNextValue();

        // Raw coefficients in the order b0, b1, b2, a1, a2 of a normalised biquad.
        const auto c0 = shared.a, c1 = shared.b, c2 = 1.0f, c3 = shared.b, c4 = shared.a;
        const auto lowerIndex = whole;
        const auto upperIndex = std::min(whole + 1, maximumSections);

        std::array<float, 2> signal{}, lower{}, upper{};
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            signal[ch] = block.getChannelPointer(ch)[i];
            lower[ch] = upper[ch] = signal[ch];
        }

        // Both channels advance through the chain together; each section is a transposed direct form II biquad.
        for (int32_t section = 0; section < maximumSections; ++section)
        {
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                auto& state = sections[ch][static_cast<size_t>(section)];
                const auto x = signal[ch];
                const auto y = (c0 * x) + state.s1;
                state.s1 = (c1 * x) - (c3 * y) + state.s2;
                state.s2 = (c2 * x) - (c4 * y);
                signal[ch] = y;
            }
            if (section + 1 == lowerIndex)
                lower = signal;
            if (section + 1 == upperIndex)
                upper = signal;
        }

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto& x = block.getChannelPointer(ch)[i];
            const auto y = lower[ch] + (upper[ch] - lower[ch]) * fraction;
            x = y * mix + (1.0f - mix) * x;
        }
    }
}
