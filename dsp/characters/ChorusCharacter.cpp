#include "dsp/characters/ChorusCharacter.h"

#include <algorithm>
#include <cmath>

void ChorusCharacter::prepare(double newSampleRate, int maxBlockSamples, int)
{
    const auto maximumDelay = static_cast<int>(0.025 * newSampleRate);
    for (auto* line : {&leftLine, &rightLine})
    {
        line->prepare({newSampleRate, static_cast<juce::uint32>(std::max(maxBlockSamples, 1)), 1});
        line->setMaximumDelayInSamples(maximumDelay);
    }
    lfo.prepare(newSampleRate);
    mixSmoother.reset(static_cast<int>(std::floor(0.01 * newSampleRate)));
    mixSmoother.setCurrentAndTargetValue(mix);
    depthSmoother.reset(static_cast<int>(std::floor(0.02 * newSampleRate)));
    depthSmoother.setCurrentAndTargetValue(depth);
    smoothersInitialised = false;
    sampleRate = static_cast<float>(newSampleRate);
    reset();
}

void ChorusCharacter::reset()
{
    leftLine.reset();
    rightLine.reset();
    lfo.reset();
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
    depthSmoother.setCurrentAndTargetValue(depthSmoother.getTargetValue());
}

void ChorusCharacter::setParameters(float newRate, float newDepth, float newMix)
{
    mix = newMix;
    depth = newDepth;
    rate = newRate;
    centreDelay = centreDelayMs;
    lfo.setRate(rate);
    lfo.setShape(Lfo::triangle);
    if (smoothersInitialised)
    {
        mixSmoother.setTargetValue(mix);
        depthSmoother.setTargetValue(depth);
    }
    else
    {
        mixSmoother.setCurrentAndTargetValue(mix);
        depthSmoother.setCurrentAndTargetValue(depth);
        smoothersInitialised = true;
    }
}

void ChorusCharacter::processFrame(float* frame)
{
    lfo.advance();
    const auto phase = lfo.getPhase();

    leftLine.pushSample(0, frame[0]);
    rightLine.pushSample(0, frame[1]);

    const auto d = depthSmoother.getNextValue();
    const auto a = lfo.getValue(phase);
    const auto shifted = phase + 0.5f;
    const auto b = lfo.getValue(shifted - std::floor(shifted));

    const auto leftDelay = std::clamp(sampleRate * (centreDelay + d * a) * 0.001f, 0.0f,
                                      static_cast<float>(leftLine.getMaximumDelayInSamples()));
    const auto rightDelay = std::clamp(0.001f * (centreDelay - d * b) * sampleRate, 0.0f,
                                       static_cast<float>(rightLine.getMaximumDelayInSamples()));
    const auto left = leftLine.popSample(0, leftDelay);
    const auto right = rightLine.popSample(0, rightDelay);

    const auto m = mixSmoother.getNextValue();
    frame[0] = left * m + (1.0f - m) * frame[0];
    frame[1] = right * m + (1.0f - m) * frame[1];
}
