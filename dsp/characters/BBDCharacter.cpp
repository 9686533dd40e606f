/*
 * Low-pass character that adds noise to its input and blends the result with the dry signal by
 * mix. The noise is gated by an envelope of the input level. setParameters moves three smoothers
 * toward new targets; processSample advances them once per sample, retunes the filter only while
 * the cutoff glides, and runs each channel through the one state-variable filter with that
 * channel's own noise generator. prepare sizes the filter, sets the ramp lengths and the envelope
 * coefficients, then resets, and must come before processing.
 */
#include "dsp/characters/BBDCharacter.h"

#include "dsp/characters/SmootherTargets.h"

#include "dsp/characters/CharacterLimits.h"

#include <algorithm>
#include <cmath>

const float BBDCharacter::bbdToneLogMin = std::log(400.0f);
const float BBDCharacter::bbdToneLogRange = std::log(18000.0f) - std::log(400.0f);

namespace
{
constexpr uint32_t noiseSeed = 0x9E3779B9u;
constexpr double envelopeCutoffHz = 2500.0;
} // namespace

float BBDCharacter::toneToCutoff(float tone)
{
    // Tone 0.5 lands midway between the two logs, at the geometric mean of 400 and 18000: about
    // 2683 Hz.
    return std::exp(bbdToneLogMin + tone * bbdToneLogRange);
}

float BBDCharacter::limitedCutoff(float tone) const
{
    // At a rate of 22050 Hz the cap is 0.49 * 22050 = 10804.5 Hz, so every tone above about 0.87
    // gives that same cutoff.
    return limitCutoffToRate(toneToCutoff(tone), sampleRate);
}

void BBDCharacter::prepare(double newSampleRate, int maxBlockSamples, int numChannels)
{
    sampleRate = newSampleRate;
    filter.prepare({ sampleRate, static_cast<juce::uint32>(std::max(maxBlockSamples, 1)),
                     static_cast<juce::uint32>(std::max(numChannels, 1)) });
    filter.setType(juce::dsp::StateVariableTPTFilterType::lowpass);
    const auto cutoff = limitedCutoff(lastTone);
    filter.setCutoffFrequency(cutoff);

    cutoffSmoother.reset(static_cast<int>(std::floor(0.02 * sampleRate)));
    cutoffSmoother.setCurrentAndTargetValue(cutoff);
    // The first setParameters after prepare then passes true to jumpOrGlide for noise and mix. A
    // tone change in that call sets the cutoff smoother at once instead of as a target.
    lastCutoff = -1.0f;
    noiseSmoother.reset(static_cast<int>(std::floor(0.02 * sampleRate)));
    mixSmoother.reset(static_cast<int>(std::floor(0.01 * sampleRate)));
    smoothersInitialised = false;

    // k = tan(pi * fc / fs) for the 2500 Hz envelope cutoff, itself capped by the rate. The three
    // values below are the one-pole low-pass b0, b1 and a1 in bilinear form.
    const auto k = static_cast<float>(
        std::tan(juce::MathConstants<float>::pi * limitCutoffToRate(static_cast<float>(envelopeCutoffHz), sampleRate)
                 / static_cast<float>(sampleRate)));
    // Written in place: the filter's coefficient set already has first-order size, so preparing again (also on the
    // audio thread after a rate change) allocates nothing.
    auto* raw = envelopeFilter.coefficients->getRawCoefficients();
    raw[0] = k / (k + 1.0f);
    raw[1] = k / (k + 1.0f);
    raw[2] = (k - 1.0f) / (k + 1.0f);
    reset();
}

void BBDCharacter::reset()
{
    filter.reset();
    cutoffSmoother.setCurrentAndTargetValue(cutoffSmoother.getTargetValue());
    filter.setCutoffFrequency(cutoffSmoother.getCurrentValue());
    noiseSmoother.setCurrentAndTargetValue(noiseSmoother.getTargetValue());
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
    // Both channels restart from the same seed, so the noise sequence repeats after each reset.
    noiseStates.fill(noiseSeed);
    envelopeFilter.reset();
}

void BBDCharacter::setParameters(float tone, float noise, float mix)
{
    tone = std::clamp(tone, 0.0f, 1.0f);
    noise = std::clamp(noise, 0.0f, 1.0f) * 0.1f;
    mix = std::clamp(mix, 0.0f, 1.0f);

    jumpOrGlide(noiseSmoother, noise, !smoothersInitialised);
    jumpOrGlide(mixSmoother, mix, !smoothersInitialised);
    smoothersInitialised = true;

    // Changes of 1e-7 or less leave the cutoff smoother, lastCutoff and lastTone as they are.
    if (std::abs(tone - lastTone) > 1e-7f)
    {
        const auto cutoff = limitedCutoff(tone);
        if (lastCutoff < 0.0f)
            cutoffSmoother.setCurrentAndTargetValue(cutoff);
        else
            cutoffSmoother.setTargetValue(cutoff);
        lastCutoff = cutoff;
        lastTone = tone;
    }
}

void BBDCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    // At most two channels are processed, one per noise state; any further channels pass through
    // untouched.
    const auto numChannels = std::min<size_t>(block.getNumChannels(), noiseStates.size());
    const auto numSamples = block.getNumSamples();
    if (numChannels == 0)
        return;

    float* channels[2] = { block.getChannelPointer(0), numChannels > 1 ? block.getChannelPointer(1) : nullptr };
    for (size_t i = 0; i < numSamples; ++i)
        processSample(channels, numChannels, i);
    filter.snapToZero();
}

void BBDCharacter::processFrames(float* left, float* right, size_t numFrames)
{
    // The same as process on a two-channel block of each frame in turn.
    float* channels[2] = { left, right };
    for (size_t i = 0; i < numFrames; ++i)
    {
        processSample(channels, 2, i);
        filter.snapToZero();
    }
}

inline void BBDCharacter::processSample(float* const* channels, size_t numChannels, size_t i)
{
    // Retuning computes a tangent; it is done only while the cutoff moves.
    const auto cutoff = cutoffSmoother.getNextValue();
    // Exact comparison: once the multiplicative glide reaches its target the two values match, and
    // no tangent is computed.
    if (cutoff != filter.getCutoffFrequency())
        filter.setCutoffFrequency(cutoff);
    const auto noise = noiseSmoother.getNextValue();
    const auto mix = mixSmoother.getNextValue();

    auto level = 0.0f;
    for (size_t ch = 0; ch < numChannels; ++ch)
        level += std::abs(channels[ch][i]);
    level /= static_cast<float>(numChannels);
    const auto envelope = envelopeFilter.processSample(level);
    // The gate runs from about 0.01 in silence to about 1 once the envelope reaches 0.5. An
    // envelope of 0.25 gives 0.99 * 0.5 + 0.01 = 0.505.
    const auto gate = 0.99f * std::clamp(2.0f * envelope, 0.0f, 1.0f) + 0.00999999f;

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto& state = noiseStates[ch];
        state = state * 1664525u + 1013904223u;
        // The top 24 bits, 0..16777215, scaled by 1/8388608 give 0..2, then -1 up to just below 1.
        // With noise at most 0.1, the added noise stays within 0.1 of the input.
        const auto random = static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
        auto& x = channels[ch][i];
        const auto lowPassed = filter.processSample(static_cast<int>(ch), x + random * gate * noise);
        x = (1.0f - mix) * x + mix * lowPassed;
    }
}
