#include "dsp/characters/DisperserCharacter.h"

#include "dsp/characters/SmootherTargets.h"

#include "dsp/characters/CharacterLimits.h"

#include <algorithm>
#include <cmath>

DisperserCharacter::Coefficients DisperserCharacter::makeCoefficients(float f, float quality, double rate)
{
    const auto n = 1.0f / std::tan(juce::MathConstants<float>::pi * f / static_cast<float>(rate));
    const auto e = n / quality;
    const auto c = 1.0f / (1.0f + e + n * n);
    return { c * (1.0f - e + n * n), 2.0f * c * (1.0f - n * n) };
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
    sections.fill(SectionState{});
    for (auto* smoother : { &outerSmoother, &middleSmoother, &sectionCountSmoother, &mixSmoother })
        smoother->setCurrentAndTargetValue(smoother->getTargetValue());
    coefficientsPending = true;
}

void DisperserCharacter::setParameters(float newFrequency, float newQ, float amount, float mix)
{
    frequency = clampFrequency(newFrequency);
    q = std::clamp(newQ, 0.125f, 2.5f);
    sectionCount = static_cast<int32_t>(std::clamp(std::round(amount), 1.0f, static_cast<float>(maximumSections)));
    mix = std::clamp(mix, 0.0f, 1.0f);

    jumpOrGlide(mixSmoother, mix, !mixInitialised);
    mixInitialised = true;

    sectionCountSmoother.setTargetValue(static_cast<float>(sectionCount));
    const auto coefficients = makeCoefficients(frequency, q, sampleRate);
    outerSmoother.setTargetValue(coefficients.a);
    middleSmoother.setTargetValue(coefficients.b);
}

void DisperserCharacter::writeCoefficients(float a, float b)
{
    shared = { a, b };
}

void DisperserCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = std::min<size_t>(block.getNumChannels(), 2);
    const auto numSamples = block.getNumSamples();
    if (numChannels == 0)
        return;
    auto* left = block.getChannelPointer(0);
    auto* right = numChannels > 1 ? block.getChannelPointer(1) : nullptr;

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
        const auto whole = std::clamp(static_cast<int32_t>(count), 0, maximumSections);
        const auto fraction = count - static_cast<float>(whole);
        const auto mix = mixSmoother.getNextValue();

        // Raw coefficients in the order b0, b1, b2, a1, a2 of a normalised biquad; each section is a transposed
        // direct form II biquad, the two channels stepping through the chain together.
        const auto c0 = shared.a, c1 = shared.b, c2 = 1.0f, c3 = shared.b, c4 = shared.a;
        const auto inputLeft = left[i];
        const auto inputRight = right != nullptr ? right[i] : 0.0f;
        float x[2] = { inputLeft, inputRight };
        const auto runSections = [&](int32_t from, int32_t to)
        {
            for (int32_t section = from; section < to; ++section)
            {
                auto& state = sections[static_cast<size_t>(section)];
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto in = x[ch];
                    const auto y = (c0 * in) + state.s1[ch];
                    state.s1[ch] = (c1 * in) - (c3 * y) + state.s2[ch];
                    state.s2[ch] = (c2 * in) - (c4 * y);
                    x[ch] = y;
                }
            }
        };

        // All sections run every sample; the outputs after the whole count and after one more are blended.
        runSections(0, whole);
        const float lower[2] = { x[0], x[1] };
        const auto upperIndex = std::min(whole + 1, maximumSections);
        runSections(whole, upperIndex);
        const float upper[2] = { x[0], x[1] };
        runSections(upperIndex, maximumSections);

        left[i] = (lower[0] + (upper[0] - lower[0]) * fraction) * mix + (1.0f - mix) * inputLeft;
        if (right != nullptr)
            right[i] = (lower[1] + (upper[1] - lower[1]) * fraction) * mix + (1.0f - mix) * inputRight;
    }
}
