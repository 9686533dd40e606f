#include "dsp/characters/FrequencyShifter.h"

#include <algorithm>
#include <cmath>

namespace
{
// Residues and poles of the continuous-time analytic-signal filter, normalised to the band edge.
constexpr float designResidues[ComplexPoleFilter12::numSections][2] = {
    { -0.00022435209f, 0.0054349904f }, { 0.010750056f, -0.017389068f }, { -0.045679588f, 0.022916693f },
    { 0.112825006f, 0.0027841367f },    { -0.20806758f, -0.10462896f },  { 0.28717837f, 0.3361924f },
    { -0.2546753f, -0.6830339f },       { 0.048108183f, 0.95406157f },   { 0.22786136f, -0.89127356f },
    { -0.36541185f, 0.5250883f },       { 0.28072906f, -0.1551312f },    { -0.09350618f, 0.0051224586f }
};
constexpr float designPoles[ComplexPoleFilter12::numSections][2] = {
    { -0.0049533597f, 0.009257988f }, { -0.01785949f, 0.027349373f }, { -0.04137144f, 0.07447569f },
    { -0.088214844f, 0.17834967f },   { -0.17922966f, 0.3960134f },   { -0.3382618f, 0.82922953f },
    { -0.5576887f, 1.6129854f },      { -0.7351577f, 2.799874f },     { -0.7190574f, 4.163962f },
    { -0.517871f, 5.2972484f },       { -0.28019747f, 5.995986f },    { -0.085275136f, 6.304849f }
};
constexpr float designDirect = 0.0005241144f;
constexpr float twoPi = 6.2831855f;
} // namespace

FrequencyShifter::FrequencyShifter()
{
    shift = { 50.0, 50.0, 50.0, 50.0 };
    mixParameter = { 1.0, 1.0, 1.0, 1.0 };
    designFilter(filter, static_cast<float>(config.sampleRate), config.numChannels, 2.0f);
}

ComplexPoleFilter12 FrequencyShifter::designFilter(float sampleRate, int channels, float gain)
{
    ComplexPoleFilter12 result;
    designFilter(result, sampleRate, channels, gain);
    return result;
}

void FrequencyShifter::designFilter(ComplexPoleFilter12& filter, float sampleRate, int channels, float gain)
{
    const auto w = std::min(20000.0f / sampleRate, 0.46f);
    for (int k = 0; k < ComplexPoleFilter12::numSections; ++k)
    {
        filter.setResidue(k, { gain * w * designResidues[k][0], gain * w * designResidues[k][1] });
        const auto magnitude = std::exp(w * designPoles[k][0]);
        const auto angle = w * designPoles[k][1];
        filter.setPole(k, { magnitude * std::cos(angle), magnitude * std::sin(angle) });
    }
    filter.setDirectGain(gain * designDirect * w);
    filter.setNumChannels(channels);
}

void FrequencyShifter::configure(const Configuration& configuration)
{
    config = configuration;
    config.maxBlockSize = std::max(1, config.maxBlockSize);
    designFilter(filter, static_cast<float>(config.sampleRate), config.numChannels, 2.0f);
}

void FrequencyShifter::reset()
{
    for (auto* parameter : { &shift, &mixParameter })
    {
        parameter->rampStart = parameter->rampEnd;
        parameter->rampEnd = parameter->target;
        parameter->current = parameter->target;
    }
    inputOscillator = {};
    outputOscillator = {};
    filter.reset();
}

void FrequencyShifter::Oscillator::advance(double increment)
{
    phase = static_cast<float>(phase + increment);
    const auto angle = twoPi * phase;
    value = { std::cos(angle), std::sin(angle) };
}

void FrequencyShifter::process(const float* const* inputs, float* const* outputs, size_t numSamples)
{
    if (numSamples == 0)
        return;

    const auto rampLength = 0.02 * config.sampleRate;
    const auto count = static_cast<double>(numSamples);
    auto end = position + count / rampLength;
    auto step = end < 1.0 ? 1.0 / rampLength : (1.0 - position) / count;

    if (position == 0.0)
    {
        auto changed = false;
        for (auto* parameter : { &shift, &mixParameter })
        {
            parameter->rampStart = parameter->rampEnd;
            parameter->rampEnd = parameter->target;
            changed = changed || parameter->rampEnd != parameter->rampStart;
        }
        if (!changed)
        {
            step = 0.0;
            end = 0.0;
        }
    }

    const auto mixA = mixParameter.rampStart;
    const auto mixB = mixParameter.rampEnd;
    const auto dryA = 1.0 - mixA * mixA;
    const auto dryB = 1.0 - mixB * mixB;
    const auto wetA = mixA * (2.0 - mixA);
    const auto wetB = mixB * (2.0 - mixB);
    const auto incrementA = shift.rampStart / config.sampleRate;
    const auto incrementB = shift.rampEnd / config.sampleRate;

    const auto* input = inputs[0];
    auto* output = outputs[0];
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto t = position + step * static_cast<double>(i);
        const auto dry = static_cast<float>(dryA + (dryB - dryA) * t);
        const auto wet = static_cast<float>(wetA + (wetB - wetA) * t);

        const auto x = input[i];
        const auto y = filter.step(inputOscillator.value * x, 0);
        output[i] =
            (y.real() * outputOscillator.value.real() - y.imag() * outputOscillator.value.imag()) * wet + x * dry;

        const auto increment = incrementA + (incrementB - incrementA) * t;
        if (increment >= 0.0)
            outputOscillator.advance(increment);
        else
            inputOscillator.advance(increment);
    }

    position = end < 1.0 ? end : 0.0;
    shift.current = shift.target;
    mixParameter.current = mixParameter.target;
    inputOscillator.phase -= std::floor(inputOscillator.phase);
    outputOscillator.phase -= std::floor(outputOscillator.phase);
}
