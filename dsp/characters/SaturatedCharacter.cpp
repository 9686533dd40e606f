/*
 * Shapes one or two channels in place with a biased tanh curve and blends the result with the dry
 * signal. setParameters stores the drive and feeds bias and mix to smoothers that prepare sets to
 * a 10 ms ramp. The first call after prepare makes them jump to their values. processFrames works
 * out the bias offset for each frame only while a smoother glides, then once for the rest of the
 * block.
 */
#include "dsp/characters/SaturatedCharacter.h"

#include "dsp/characters/SmootherTargets.h"

#include <algorithm>
#include <cmath>

void SaturatedCharacter::prepare(double sampleRate, int, int)
{
    // Ten milliseconds of frames, for example 480 at 48 kHz.
    const auto steps = static_cast<int>(std::floor(0.01 * sampleRate));
    biasSmoother.reset(steps);
    mixSmoother.reset(steps);
    smoothersInitialised = false;
}

void SaturatedCharacter::reset()
{
    biasSmoother.setCurrentAndTargetValue(biasSmoother.getTargetValue());
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
}

void SaturatedCharacter::setParameters(float newDrive, float bias, float mix)
{
    drive = newDrive;
    bias = std::clamp(bias, -1.0f, 1.0f);
    mix = std::clamp(mix, 0.0f, 1.0f);
    jumpOrGlide(biasSmoother, bias, !smoothersInitialised);
    jumpOrGlide(mixSmoother, mix, !smoothersInitialised);
    smoothersInitialised = true;
}

void SaturatedCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = std::min<size_t>(block.getNumChannels(), 2);
    if (numChannels == 0)
        return;
    processFrames(block.getChannelPointer(0), numChannels > 1 ? block.getChannelPointer(1) : nullptr,
                  block.getNumSamples());
}

void SaturatedCharacter::processFrames(float* left, float* right, size_t numFrames) noexcept
{
    // Dividing by the shape of the clamped drive maps an input of 1 at bias 0 to 1: at drive 1.5
    // the factor is about 1 / 0.905. The floor keeps it finite at drive 0.
    const auto normalisation = 1.0f / std::max(padeTanh(std::clamp(drive, -5.0f, 5.0f)), 0.000001f);
    const auto shapeInPlace = [&](float& x, float offset, float offsetShape, float mix)
    {
        // Subtracting the offset's own shape makes a zero input give zero whatever the bias.
        const auto y = (padeTanh(std::clamp(x * drive + offset, -5.0f, 5.0f)) - offsetShape) * normalisation;
        x = y * mix + (1.0f - mix) * x;
    };

    size_t i = 0;
    // While a smoother glides, the offset and its shape are worked out for every frame.
    for (; i < numFrames && (biasSmoother.isSmoothing() || mixSmoother.isSmoothing()); ++i)
    {
        // A bias of 1 moves the curve's input by 2.
        const auto offset = 2.0f * biasSmoother.getNextValue();
        const auto mix = mixSmoother.getNextValue();
        const auto offsetShape = padeTanh(offset);
        shapeInPlace(left[i], offset, offsetShape, mix);
        if (right != nullptr)
            shapeInPlace(right[i], offset, offsetShape, mix);
    }
    if (i == numFrames)
        return;

    // Both smoothers now stand at their targets, so these values hold for every remaining frame.
    const auto offset = 2.0f * biasSmoother.getTargetValue();
    const auto mix = mixSmoother.getTargetValue();
    const auto offsetShape = padeTanh(offset);
    if (right == nullptr)
    {
        for (; i < numFrames; ++i)
            shapeInPlace(left[i], offset, offsetShape, mix);
        return;
    }
    for (; i < numFrames; ++i)
    {
        shapeInPlace(left[i], offset, offsetShape, mix);
        shapeInPlace(right[i], offset, offsetShape, mix);
    }
}
