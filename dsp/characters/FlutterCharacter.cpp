/*
 * A swept delay used as vibrato around a base of 0.003 of the rate, giving only the delayed
 * signal.
 */
#include "dsp/characters/FlutterCharacter.h"

#include <algorithm>

void FlutterCharacter::prepare(double sampleRate, int, int numChannels)
{
    baseDelay = static_cast<float>(0.003 * sampleRate);
    // Room for twice the base delay plus two: 290 samples at 48 kHz, where the base is 144.
    sweep.prepare(sampleRate, numChannels, 2 + static_cast<int>(2.0f * baseDelay));
    sweep.setModulationNow(0.5f, 0.0f);
}

// The rate and depth keep gliding through a reset.
void FlutterCharacter::reset()
{
    sweep.clear();
}

void FlutterCharacter::setParameters(float rate, float depth, float mix)
{
    sweep.setTargets(rate, std::clamp(depth, 0.0f, 0.02f), std::clamp(mix, 0.0f, 1.0f));
}

void FlutterCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    const float base = baseDelay;
    // Delay = (50·depth·modulation + 1)·base, so at the 0.02 depth limit it sweeps from 0 to
    // 2·base.
    sweep.process(
        context, [base](float modulation, float depth) { return (depth * 50.0f * modulation + 1.0f) * base; },
        [](float delayed, float) { return delayed; });
}
