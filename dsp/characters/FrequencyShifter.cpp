/*
 * Carries out the single-sideband shift. designFilter turns a fixed continuous-time pole/residue
 * design into the discrete filter for a rate. process runs one channel a block at a time, and
 * processPair runs two shifters as a stereo pair, frame by frame, through one shared filter. Shift
 * and mix move together along a transition whose progress, position, runs from 0 to 1 over 20 ms.
 * beginSample and endSample split a one-sample call of process in two so processPair can match it,
 * and processSteadyPair takes over once neither shifter has anything left to move.
 */
#include "dsp/characters/FrequencyShifter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Compares bit patterns, so +0 and -0 differ and a NaN matches a NaN with the same bits, unlike
// ==.
template <typename T>
bool sameBits(T a, T b) noexcept
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

FrequencyShifter::FrequencyShifter()
{
    // All four fields of each parameter start equal, so no transition is pending; the filter gets
    // the design for the default configuration.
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
    // w is the band edge as a fraction of the rate: 20 kHz at 48 kHz gives 0.4167. The 0.46 cap,
    // reached below about 43.5 kHz, keeps the largest pole angle, 0.46 × 6.3048 ≈ 2.90 rad, under
    // π.
    const auto w = std::min(20000.0f / sampleRate, 0.46f);
    for (int k = 0; k < ComplexPoleFilter12::numSections; ++k)
    {
        // Residues and the direct term are scaled by w to match the time scaling of the poles, and
        // by gain; the callers here pass 2, which restores the half of a real input's amplitude
        // that the real part of a positive-frequency signal carries.
        filter.setResidue(k, { gain * w * designResidues[k][0], gain * w * designResidues[k][1] });
        // z = exp(w·p): each real part here is negative, so each radius is below 1, and the
        // imaginary part sets the angle.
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
    // A block size of 0 or less becomes 1.
    config.maxBlockSize = std::max(1, config.maxBlockSize);
    designFilter(filter, static_cast<float>(config.sampleRate), config.numChannels, 2.0f);
}

void FrequencyShifter::reset()
{
    // Each parameter jumps to its target at once; the ramp start takes the old end.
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
    // The cosine and sine are recomputed only when the phase's bits changed, so a 0 Hz shift or an
    // increment too small to move the float reuses the old value.
    if (std::memcmp(&phase, &valuePhase, sizeof phase) == 0)
        return;
    valuePhase = phase;
    const auto angle = twoPi * phase;
    value = { std::cos(angle), std::sin(angle) };
}

void FrequencyShifter::process(const float* const* inputs, float* const* outputs, size_t numSamples)
{
    if (numSamples == 0)
        return;

    // Transition length in samples, 960 at 48 kHz.
    const auto rampLength = 0.02 * config.sampleRate;
    const auto count = static_cast<double>(numSamples);
    auto end = position + count / rampLength;
    // While the transition outlasts the block, t moves 1/rampLength per sample; otherwise the
    // remainder, 1 - position, is spread over the block. At 48 kHz from 0 with 1024 samples: end ≈
    // 1.067, step = 1/1024, t runs 0..1023/1024 and position returns to 0.
    auto step = end < 1.0 ? 1.0 / rampLength : (1.0 - position) / count;

    // A new transition goes from the old ends to the current targets; if neither moved, step and
    // end become 0, so every sample uses the start values.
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
    // dry = 1 - m², wet = m(2 - m): m = 0.5 gives 0.75 for both, while m = 0 and m = 1 give pure
    // dry and pure wet.
    const auto dryA = 1.0 - mixA * mixA;
    const auto dryB = 1.0 - mixB * mixB;
    const auto wetA = mixA * (2.0 - mixA);
    const auto wetB = mixB * (2.0 - mixB);
    // Cycles per sample: 50 Hz at 48 kHz gives about 0.00104.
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
        // The output is the real part of the filtered value times the output oscillator.
        const auto y = filter.step(inputOscillator.value * x, 0);
        output[i] =
            (y.real() * outputOscillator.value.real() - y.imag() * outputOscillator.value.imag()) * wet + x * dry;

        // The oscillators move after the sample is made, so sample i uses the phases left by i -
        // 1. A negative increment turns the input oscillator backwards, shifting the signal down
        // before the filter.
        const auto increment = incrementA + (incrementB - incrementA) * t;
        if (increment >= 0.0)
            outputOscillator.advance(increment);
        else
            inputOscillator.advance(increment);
    }

    // A transition that reached 1 ends with position 0, so the next call starts another.
    position = end < 1.0 ? end : 0.0;
    shift.current = shift.target;
    mixParameter.current = mixParameter.target;
    // floor also brings back phases that went negative from downward shifts.
    inputOscillator.phase -= std::floor(inputOscillator.phase);
    outputOscillator.phase -= std::floor(outputOscillator.phase);
}

// The same gains and increments process derives, for callers that keep them across samples.
FrequencyShifter::RampValues FrequencyShifter::rampValues() const
{
    const auto mixA = mixParameter.rampStart;
    const auto mixB = mixParameter.rampEnd;
    return { 1.0 - mixA * mixA,
             1.0 - mixB * mixB,
             mixA * (2.0 - mixA),
             mixB * (2.0 - mixB),
             shift.rampStart / config.sampleRate,
             shift.rampEnd / config.sampleRate };
}

// != counts +0 and -0 as equal, so a target that differs from the old end only in the sign of zero
// is "unchanged".
bool FrequencyShifter::startRamps()
{
    auto changed = false;
    for (auto* parameter : { &shift, &mixParameter })
    {
        parameter->rampStart = parameter->rampEnd;
        parameter->rampEnd = parameter->target;
        changed = changed || parameter->rampEnd != parameter->rampStart;
    }
    return changed;
}

inline FrequencyShifter::SampleGains FrequencyShifter::beginSample(RampValues& ramp, double rampStep, double& end)
{
    // As process with one sample: only t = position is used, since step × 0 vanishes.
    end = position + rampStep;
    if (position == 0.0)
    {
        // Kept to check whether startRamps wrote different bits.
        const auto shiftEnd = shift.rampEnd;
        const auto mixEnd = mixParameter.rampEnd;
        if (startRamps())
            ramp = rampValues();
        else
        {
            end = 0.0;
            // The ramps' ends become their starts, and so do the values made from them; the ends are new only when
            // a target differs from the old end in the sign of a zero.
            if (sameBits(shift.rampEnd, shiftEnd) && sameBits(mixParameter.rampEnd, mixEnd))
                ramp = { ramp.dryB, ramp.dryB, ramp.wetB, ramp.wetB, ramp.incrementB, ramp.incrementB };
            else
                ramp = rampValues();
        }
    }
    const auto t = position;
    return { static_cast<float>(ramp.dryA + (ramp.dryB - ramp.dryA) * t),
             static_cast<float>(ramp.wetA + (ramp.wetB - ramp.wetA) * t) };
}

inline void FrequencyShifter::endSample(const RampValues& ramp, double end)
{
    // The increment and oscillator choice of process's first sample; wrapping each sample matches
    // a run of one-sample calls.
    const auto t = position;
    const auto increment = ramp.incrementA + (ramp.incrementB - ramp.incrementA) * t;
    if (increment >= 0.0)
        outputOscillator.advance(increment);
    else
        inputOscillator.advance(increment);

    position = end < 1.0 ? end : 0.0;
    shift.current = shift.target;
    mixParameter.current = mixParameter.target;
    inputOscillator.wrap();
    outputOscillator.wrap();
}

void FrequencyShifter::processPair(FrequencyShifter& left, FrequencyShifter& right, ComplexPoleFilterPair& filters,
                                   float* leftSamples, float* rightSamples, size_t numFrames) noexcept
{
    // What a call for one sample advances its position by.
    const auto leftStep = 1.0 / (0.02 * left.config.sampleRate);
    const auto rightStep = 1.0 / (0.02 * right.config.sampleRate);
    // Refreshed by beginSample only when a transition starts, the only place the ramp fields
    // change within the loop.
    auto leftRamp = left.rampValues();
    auto rightRamp = right.rampValues();
    for (size_t i = 0; i < numFrames; ++i)
    {
        // Once both are steady nothing in this call changes a target, so they stay steady and the
        // remaining frames go to the faster loop.
        if (left.isSteady() && right.isSteady())
        {
            processSteadyPair(left, right, filters, leftSamples + i, rightSamples + i, numFrames - i);
            return;
        }

        double leftEnd, rightEnd;
        const auto leftGains = left.beginSample(leftRamp, leftStep, leftEnd);
        const auto rightGains = right.beginSample(rightRamp, rightStep, rightEnd);

        const auto xl = leftSamples[i];
        const auto xr = rightSamples[i];
        const auto inl = left.inputOscillator.value * xl;
        const auto inr = right.inputOscillator.value * xr;
        // Lanes hold left real, left imaginary, right real and right imaginary, and the output
        // comes back in that order.
        const auto y = filters.step(Float4{ inl.real(), inl.imag(), inr.real(), inr.imag() });
        const auto& outl = left.outputOscillator.value;
        const auto& outr = right.outputOscillator.value;
        leftSamples[i] = (y[0] * outl.real() - y[1] * outl.imag()) * leftGains.wet + xl * leftGains.dry;
        rightSamples[i] = (y[2] * outr.real() - y[3] * outr.imag()) * rightGains.wet + xr * rightGains.dry;

        left.endSample(leftRamp, leftEnd);
        right.endSample(rightRamp, rightEnd);
    }
}

bool FrequencyShifter::isSteady() const
{
    // Here a one-sample call would start a transition, find nothing changed, set end to 0 and
    // leave every field and position as they were.
    return position == 0.0 && sameBits(shift.target, shift.rampEnd) && sameBits(shift.rampStart, shift.rampEnd)
           && sameBits(mixParameter.target, mixParameter.rampEnd)
           && sameBits(mixParameter.rampStart, mixParameter.rampEnd);
}

void FrequencyShifter::processSteadyPair(FrequencyShifter& left, FrequencyShifter& right,
                                         ComplexPoleFilterPair& filters, float* leftSamples, float* rightSamples,
                                         size_t numFrames) noexcept
{
    // Every sample of a one-sample call finds the ramps at their targets and leaves them, and its position, there:
    // the gains and the increment are those at the ramps' start, the same for every sample.
    struct Steady
    {
        float dry, wet;
        double increment;
    };
    const auto atStart = [](const FrequencyShifter& shifter)
    {
        const auto ramp = shifter.rampValues();
        const double t = 0.0;
        // Written in the same form as beginSample and endSample at t = 0, so the values are the
        // ones those calls give.
        return Steady{ static_cast<float>(ramp.dryA + (ramp.dryB - ramp.dryA) * t),
                       static_cast<float>(ramp.wetA + (ramp.wetB - ramp.wetA) * t),
                       ramp.incrementA + (ramp.incrementB - ramp.incrementA) * t };
    };
    const auto leftSteady = atStart(left);
    const auto rightSteady = atStart(right);
    // Only the increment's sign picks the oscillator, and it is fixed for the run.
    auto& leftTurning = leftSteady.increment >= 0.0 ? left.outputOscillator : left.inputOscillator;
    auto& rightTurning = rightSteady.increment >= 0.0 ? right.outputOscillator : right.inputOscillator;

    for (size_t i = 0; i < numFrames; ++i)
    {
        const auto xl = leftSamples[i];
        const auto xr = rightSamples[i];
        const auto inl = left.inputOscillator.value * xl;
        const auto inr = right.inputOscillator.value * xr;
        const auto y = filters.step(Float4{ inl.real(), inl.imag(), inr.real(), inr.imag() });
        const auto& outl = left.outputOscillator.value;
        const auto& outr = right.outputOscillator.value;
        leftSamples[i] = (y[0] * outl.real() - y[1] * outl.imag()) * leftSteady.wet + xl * leftSteady.dry;
        rightSamples[i] = (y[2] * outr.real() - y[3] * outr.imag()) * rightSteady.wet + xr * rightSteady.dry;

        leftTurning.advance(leftSteady.increment);
        rightTurning.advance(rightSteady.increment);
        // All four phases wrap each frame, as endSample does.
        left.inputOscillator.wrap();
        left.outputOscillator.wrap();
        right.inputOscillator.wrap();
        right.outputOscillator.wrap();
    }
    // What each one-sample call would have done at its end.
    for (auto* shifter : { &left, &right })
    {
        shifter->shift.current = shifter->shift.target;
        shifter->mixParameter.current = shifter->mixParameter.target;
    }
}
