/*
 * Runs a swept delay as a flanger: the delay goes from 0 to depth milliseconds, and the output is
 * the average of the delayed and input signals.
 */
#include "dsp/characters/FlangerCharacter.h"

#include <algorithm>
#include <cmath>

void FlangerCharacter::prepare(double sampleRate, int, int numChannels)
{
    samplesPerMillisecond = static_cast<float>(0.001 * sampleRate);
    // Room for 16 ms plus one sample: ceil(768) + 1 = 769 samples at 48 kHz.
    sweep.prepare(sampleRate, numChannels, static_cast<int>(std::ceil(0.016 * sampleRate)) + 1);
    reset();
}

void FlangerCharacter::reset()
{
    sweep.clear();
    sweep.finishModulationGlides();
}

void FlangerCharacter::setParameters(float rate, float depth, float mix)
{
    sweep.setTargets(std::max(rate, 0.0f), std::clamp(depth, 0.0f, 16.0f), std::clamp(mix, 0.0f, 1.0f));
}

void FlangerCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    const float perMillisecond = samplesPerMillisecond;
    // Modulation from -1 to 1 maps to 0..depth ms in samples; with depth 10 ms at 48 kHz,
    // modulation 0 gives 240 samples.
    sweep.process(
        context,
        [perMillisecond](float modulation, float depth) { return (modulation + 1.0f) * depth * perMillisecond * 0.5f; },
        [](float delayed, float x) { return (delayed + x) * 0.5f; });
}
