/*
 * Runs a chain of up to maximumSections identical allpass biquads over a stereo pair. Each
 * biquad's numerator is its denominator reversed: outer as b0 and a2, middle as b1 and a1. The
 * chain crossfades between the output after the whole part of a smoothed section count and after
 * one more section, then mixes that with the dry input. Coefficients glide toward their targets in
 * float. When the target or the glide comes near the edge of the stability triangle, the chain
 * carries on in double precision from copied states, and it returns to float once the glide ends
 * with twice the margin.
 */
#include "dsp/characters/DisperserCharacter.h"

#include "dsp/characters/SmootherTargets.h"

#include "dsp/characters/CharacterLimits.h"

#include <algorithm>
#include <cmath>

DisperserCharacter::Coefficients DisperserCharacter::makeCoefficients(float f, float quality, double rate)
{
    // Worked example: with f = 1000 Hz, rate = 48000 and quality = 0.707, n is about 15.26, e
    // about 21.58 and c about 0.00392. This gives a about 0.831 and b about -1.815.
    const auto n = 1.0f / std::tan(juce::MathConstants<float>::pi * f / static_cast<float>(rate));
    const auto e = n / quality;
    const auto c = 1.0f / (1.0f + e + n * n);
    return { c * (1.0f - e + n * n), 2.0f * c * (1.0f - n * n) };
}

DisperserCharacter::PreciseCoefficients DisperserCharacter::makePreciseCoefficients(float f, float quality, double rate)
{
    // The same formula, with 1 + A + B = 4c kept exact: A and B are each near +-1 and +-2 where it is tiny.
    const auto n = 1.0 / std::tan(juce::MathConstants<double>::pi * static_cast<double>(f) / rate);
    const auto e = n / static_cast<double>(quality);
    const auto c = 1.0 / (1.0 + e + n * n);
    return { c * (1.0 - e + n * n), 2.0 * c * (1.0 - n * n) };
}

double DisperserCharacter::stabilityMargin(double a, double b)
{
    // For the denominator 1 + b z^-1 + a z^-2, the poles lie inside the unit circle only while all
    // three terms are positive. In the example above, 1 + a + b is about 0.016, which equals 4c.
    return std::min({ 1.0 + a + b, 1.0 + a - b, 1.0 - a });
}

float DisperserCharacter::maximumFrequency(double rate)
{
    return limitCutoffToRate(12000.0f, rate);
}

float DisperserCharacter::clampFrequency(float f) const
{
    // The max keeps the bounds in order for std::clamp should the rate-limited maximum fall below
    // 50 Hz.
    return std::clamp(f, 50.0f, std::max(50.0f, maximumFrequency(sampleRate)));
}

void DisperserCharacter::prepare(double newSampleRate, int, int)
{
    sampleRate = newSampleRate;
    // The upper bound depends on the rate, so a frequency kept from an earlier rate is clamped
    // again.
    frequency = clampFrequency(frequency);
    const auto coefficients = makeCoefficients(frequency, q, sampleRate);
    writeCoefficients(coefficients.a, coefficients.b);

    // Coefficient glides in both precisions last 25 ms, which is 1200 frames at 48 kHz.
    coefficientSteps = static_cast<int>(std::floor(0.025 * sampleRate));
    outerSmoother.reset(coefficientSteps);
    outerSmoother.setCurrentAndTargetValue(coefficients.a);
    middleSmoother.reset(coefficientSteps);
    middleSmoother.setCurrentAndTargetValue(coefficients.b);
    preciseTarget = makePreciseCoefficients(frequency, q, sampleRate);
    preciseOuterSmoother.reset(coefficientSteps);
    preciseMiddleSmoother.reset(coefficientSteps);
    // The section count glides over 50 ms and the mix over 10 ms.
    sectionCountSmoother.reset(static_cast<int>(std::floor(0.05 * sampleRate)));
    sectionCountSmoother.setCurrentAndTargetValue(static_cast<float>(sectionCount));
    mixSmoother.reset(static_cast<int>(std::floor(0.01 * sampleRate)));
    // The next setParameters then jumps the mix straight to its value.
    mixInitialised = false;
    reset();
}

void DisperserCharacter::reset()
{
    clearStates();
    for (auto* smoother : { &outerSmoother, &middleSmoother, &sectionCountSmoother, &mixSmoother })
        smoother->setCurrentAndTargetValue(smoother->getTargetValue());
    // This makes the next float frame write the target coefficients into shared before it filters.
    coefficientsPending = true;
    // The chain starts at its target coefficients, in the precision they need.
    precise = stabilityMargin(outerSmoother.getTargetValue(), middleSmoother.getTargetValue()) < singlePrecisionMargin;
    preciseOuterSmoother.setCurrentAndTargetValue(preciseTarget.a);
    preciseMiddleSmoother.setCurrentAndTargetValue(preciseTarget.b);
}

void DisperserCharacter::clearStates() noexcept
{
    sections.fill(SectionState{});
    preciseSections.fill(PreciseSectionState{});
}

// Copies each section's left and right float state into the double lanes. It then restarts both
// double glides over a full 25 ms, from the float values the glide had reached to the double
// targets.
void DisperserCharacter::enterDoublePrecision(double a, double b) noexcept
{
    for (size_t k = 0; k < sections.size(); ++k)
    {
        preciseSections[k].s1 = DoublePair::make(sections[k].s1[0], sections[k].s1[1]);
        preciseSections[k].s2 = DoublePair::make(sections[k].s2[0], sections[k].s2[1]);
    }
    preciseOuterSmoother.reset(coefficientSteps);
    preciseOuterSmoother.setCurrentAndTargetValue(a);
    preciseOuterSmoother.setTargetValue(preciseTarget.a);
    preciseMiddleSmoother.reset(coefficientSteps);
    preciseMiddleSmoother.setCurrentAndTargetValue(b);
    preciseMiddleSmoother.setTargetValue(preciseTarget.b);
    precise = true;
}

void DisperserCharacter::leaveDoublePrecision() noexcept
{
    // Every lane is zeroed first, so only the two channel lanes carry state back from double
    // precision.
    sections.fill(SectionState{});
    for (size_t k = 0; k < sections.size(); ++k)
    {
        const auto& state = preciseSections[k];
        sections[k].s1[0] = static_cast<float>(state.s1.first());
        sections[k].s1[1] = static_cast<float>(state.s1.second());
        sections[k].s2[0] = static_cast<float>(state.s2.first());
        sections[k].s2[1] = static_cast<float>(state.s2.second());
    }
    // Leaving happens only after the double glide has ended, so the float smoothers jump to their
    // targets instead of gliding again.
    outerSmoother.setCurrentAndTargetValue(outerSmoother.getTargetValue());
    middleSmoother.setCurrentAndTargetValue(middleSmoother.getTargetValue());
    coefficientsPending = true;
    precise = false;
}

void DisperserCharacter::setParameters(float newFrequency, float newQ, float amount, float mix)
{
    frequency = clampFrequency(newFrequency);
    // For example, an amount of 3.6 rounds to 4 sections, and any result is kept within [1,
    // maximumSections].
    q = std::clamp(newQ, 0.125f, 2.5f);
    sectionCount = static_cast<int32_t>(std::clamp(std::round(amount), 1.0f, static_cast<float>(maximumSections)));
    mix = std::clamp(mix, 0.0f, 1.0f);

    jumpOrGlide(mixSmoother, mix, !mixInitialised);
    mixInitialised = true;

    sectionCountSmoother.setTargetValue(static_cast<float>(sectionCount));
    const auto coefficients = makeCoefficients(frequency, q, sampleRate);
    outerSmoother.setTargetValue(coefficients.a);
    middleSmoother.setTargetValue(coefficients.b);

    const auto previousTarget = preciseTarget;
    preciseTarget = makePreciseCoefficients(frequency, q, sampleRate);
    const auto targetMargin = stabilityMargin(coefficients.a, coefficients.b);
    // The switch is decided on the target's margin. The double glide starts from wherever the
    // float glide currently is, so the coefficients do not jump.
    if (!precise && targetMargin < singlePrecisionMargin)
        enterDoublePrecision(outerSmoother.getCurrentValue(), middleSmoother.getCurrentValue());
    else if (precise && (preciseTarget.a != previousTarget.a || preciseTarget.b != previousTarget.b))
    {
        preciseOuterSmoother.setTargetValue(preciseTarget.a);
        preciseMiddleSmoother.setTargetValue(preciseTarget.b);
    }
    // Requiring twice the entry margin keeps a target near the threshold from switching precision
    // back and forth on each call.
    if (precise && !preciseOuterSmoother.isSmoothing() && !preciseMiddleSmoother.isSmoothing()
        && targetMargin >= 2.0 * singlePrecisionMargin)
        leaveDoublePrecision();
}

void DisperserCharacter::writeCoefficients(float a, float b)
{
    shared = { a, b };
}

// At most two channels are used; a mono block passes a null right channel, and an empty one
// returns untouched.
void DisperserCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = std::min<size_t>(block.getNumChannels(), 2);
    if (numChannels == 0)
        return;
    processFrames(block.getChannelPointer(0), numChannels > 1 ? block.getChannelPointer(1) : nullptr,
                  block.getNumSamples());
}

// Each section is a transposed direct form II biquad with the coefficients b0 = a2 = outer, b1 = a1 = middle, b2 = 1.
inline Float4 DisperserCharacter::runSections(SectionState* sections, int32_t from, int32_t to, Float4 x, Float4 outer,
                                              Float4 middle) noexcept
{
#pragma GCC unroll 4
    // An empty range, for example from == to when whole is 0, returns x unchanged.
    for (int32_t section = from; section < to; ++section)
    {
        auto& state = sections[section];
        const auto y = outer * x + load4(state.s1);
        store4(state.s1, middle * x - middle * y + load4(state.s2));
        store4(state.s2, x - outer * y);
        x = y;
    }
    return x;
}

void DisperserCharacter::processFrames(float* left, float* right, size_t numFrames) noexcept
{
    if (precise)
        processPreciseFrames(left, right, numFrames);
    else
        processSingleFrames(left, right, numFrames);
}

void DisperserCharacter::processPreciseFrames(float* left, float* right, size_t numFrames) noexcept
{
    // The arithmetic of filterFrame, in double precision.
    for (size_t i = 0; i < numFrames; ++i)
    {
        const auto outer = DoublePair::both(preciseOuterSmoother.getNextValue());
        const auto middle = DoublePair::both(preciseMiddleSmoother.getNextValue());
        const auto count = sectionCountSmoother.getNextValue();
        // For example, a count of 3.4 gives whole 3 and fraction 0.4, so the output is 0.6 times
        // the signal after section 3 plus 0.4 times the signal after section 4.
        const auto whole = std::clamp(static_cast<int32_t>(count), 0, maximumSections);
        const auto fraction = static_cast<double>(count - static_cast<float>(whole));
        const auto mix = static_cast<double>(mixSmoother.getNextValue());

        // A mono block feeds zero into the right lane and never writes it back.
        const auto input = DoublePair::make(left[i], right != nullptr ? right[i] : 0.0f);
        auto x = input;
        DoublePair lower = input, upper = input;
        // At whole == maximumSections, upper equals lower, so the fraction has no effect.
        const auto upperIndex = std::min(whole + 1, maximumSections);
        // Every section runs on every frame, so the states of the unused sections stay current
        // when the count grows.
        for (int32_t section = 0; section < maximumSections; ++section)
        {
            auto& state = preciseSections[static_cast<size_t>(section)];
            const auto y = outer * x + state.s1;
            state.s1 = middle * x - middle * y + state.s2;
            state.s2 = x - outer * y;
            x = y;
            // When whole is 0, no section matches, and lower stays the dry input.
            if (section + 1 == whole)
                lower = y;
            if (section + 1 == upperIndex)
                upper = y;
        }
        const auto out = (lower + (upper - lower) * DoublePair::both(fraction)) * DoublePair::both(mix)
                         + DoublePair::both(1.0 - mix) * input;
        left[i] = static_cast<float>(out.first());
        if (right != nullptr)
            right[i] = static_cast<float>(out.second());
    }
}

void DisperserCharacter::processSingleFrames(float* left, float* right, size_t numFrames) noexcept
{
    for (size_t i = 0; i < numFrames; ++i)
    {
        const bool gliding = outerSmoother.isSmoothing() || middleSmoother.isSmoothing();
        // The fast path is taken only when no coefficient, section count or mix glide is running
        // and no coefficient write is pending.
        if (!gliding && !coefficientsPending && !sectionCountSmoother.isSmoothing() && !mixSmoother.isSmoothing())
        {
            // Nothing moves for the rest of the run: every frame would take the same values.
            const auto count = sectionCountSmoother.getTargetValue();
            const auto whole = std::clamp(static_cast<int32_t>(count), 0, maximumSections);
            const auto fraction = count - static_cast<float>(whole);
            const auto mix = mixSmoother.getTargetValue();
            // Frames go two at a time only when there is a right channel; an odd last frame, or a
            // mono block, goes one at a time.
            if (right != nullptr)
                for (; i + 1 < numFrames; i += 2)
                    filterFramePair(left + i, right + i, whole, fraction, mix);
            for (; i < numFrames; ++i)
                filterFrame(left[i], right != nullptr ? right + i : nullptr, whole, fraction, mix);
            return;
        }

        if (gliding)
        {
            const auto a = outerSmoother.getNextValue();
            const auto b = middleSmoother.getNextValue();
            // The glide's rounding drifts off the straight line between its ends; where that would bring the
            // poles too near the edge, the rest of the run goes on in double precision.
            if (stabilityMargin(a, b) < singlePrecisionMargin)
            {
                // The rest of this block continues in double precision from the current frame,
                // starting from the coefficients that failed the check.
                enterDoublePrecision(a, b);
                processPreciseFrames(left + i, right != nullptr ? right + i : nullptr, numFrames - i);
                return;
            }
            writeCoefficients(a, b);
        }
        else if (coefficientsPending)
            writeCoefficients(outerSmoother.getTargetValue(), middleSmoother.getTargetValue());
        coefficientsPending = false;

        const auto count = sectionCountSmoother.getNextValue();
        const auto whole = std::clamp(static_cast<int32_t>(count), 0, maximumSections);
        const auto fraction = count - static_cast<float>(whole);
        const auto mix = mixSmoother.getNextValue();
        filterFrame(left[i], right != nullptr ? right + i : nullptr, whole, fraction, mix);
    }
}

inline void DisperserCharacter::filterFrame(float& left, float* right, int32_t whole, float fraction,
                                            float mix) noexcept
{
    const auto inputLeft = left;
    const auto inputRight = right != nullptr ? *right : 0.0f;
    const auto outer = splat(shared.a);
    const auto middle = splat(shared.b);

    // All sections run every sample; the outputs after the whole count and after one more are blended.
    auto* chain = sections.data();
    // Lanes 2 and 3 are fed zeros, and with zero states they stay zero.
    const auto lower = runSections(chain, 0, whole, Float4{ inputLeft, inputRight, 0.0f, 0.0f }, outer, middle);
    const auto upperIndex = std::min(whole + 1, maximumSections);
    // The upper output takes one more section, or none when whole is already maximumSections.
    const auto upper = runSections(chain, whole, upperIndex, lower, outer, middle);
    // The remaining sections run only to keep their states current; their output is discarded.
    runSections(chain, upperIndex, maximumSections, upper, outer, middle);

    left = (lower[0] + (upper[0] - lower[0]) * fraction) * mix + (1.0f - mix) * inputLeft;
    if (right != nullptr)
        *right = (lower[1] + (upper[1] - lower[1]) * fraction) * mix + (1.0f - mix) * inputRight;
}

void DisperserCharacter::filterFramePair(float* left, float* right, int32_t whole, float fraction, float mix) noexcept
{
    // Lanes 0 and 1 carry the first frame, lanes 2 and 3 the second one section behind it: step k runs section k on
    // the first frame and section k - 1 on the second, which takes that section's state as the first frame left it.
    // After step k the chain vector holds the first frame after k + 1 sections and the second after k sections.
    const auto outer = splat(shared.a);
    const auto middle = splat(shared.b);
    const auto input = Float4{ left[0], right[0], left[1], right[1] };
    auto* chain = sections.data();

    Float4 chainOut, carry1, carry2;
    // -1 means no section has yet run on either frame in this call.
    int32_t done = -1;
    // Kept inline whatever else the compiler has in view: called out of line, the chain's vectors live in memory.
    const auto reach = [&](int32_t step) __attribute__((always_inline))
    {
        // Section 0 on its own leaves chainOut holding the first frame after one section and the
        // second frame still at its input.
        if (done < 0 && step >= 0)
        {
            // Section 0 on the first frame only; the second frame enters with its input.
            const auto y = outer * input + load4(chain[0].s1);
            carry1 = middle * input - middle * y + load4(chain[0].s2);
            carry2 = input - outer * y;
            chainOut = lowThenHigh(y, input);
            done = 0;
        }
        // Each pass runs section done on the first frame and section done - 1 on the second. The
        // state of the section behind comes from carry, which holds that section as the first
        // frame left it.
        for (const auto last = std::min(step, maximumSections - 1); done < last;)
        {
            ++done;
            auto& state = chain[done];
            auto& behind = chain[done - 1];
            const auto x = chainOut;
            const auto y = outer * x + lowHalves(load4(state.s1), carry1);
            carry1 = middle * x - middle * y + lowHalves(load4(state.s2), carry2);
            carry2 = x - outer * y;
            // The second frame's updated state is what the section behind keeps for the next call.
            storeHigh2(behind.s1, carry1);
            storeHigh2(behind.s2, carry2);
            chainOut = y;
        }
        // Only the second frame still lacks the last section, and that section's state comes from
        // the carry the first frame left.
        if (step == maximumSections && done == maximumSections - 1)
        {
            // The last section on the second frame only.
            auto& behind = chain[maximumSections - 1];
            const auto x = chainOut;
            const auto y = outer * x + lowHalves(carry1, carry1);
            storeHigh2(behind.s1, middle * x - middle * y + lowHalves(carry2, carry2));
            storeHigh2(behind.s2, x - outer * y);
            chainOut = y;
            done = maximumSections;
        }
    };

    // The outputs after the whole count and after one more, for each frame.
    const auto upperIndex = std::min(whole + 1, maximumSections);
    Float4 lower = input, upper{};
    if (whole > 0)
    {
        // Worked example for whole = 2: reach(1) leaves the first frame after 2 sections (lower),
        // reach(2) gives the second after 2 (lower) and the first after 3 (upper), and reach(3)
        // gives the second after 3 (upper).
        reach(whole - 1);
        lower[0] = chainOut[0];
        lower[1] = chainOut[1];
        // This holds only when whole is maximumSections, where upper equals lower.
        if (upperIndex - 1 == whole - 1)
        {
            upper[0] = chainOut[0];
            upper[1] = chainOut[1];
        }
    }
    reach(whole);
    lower[2] = chainOut[2];
    lower[3] = chainOut[3];
    if (upperIndex - 1 == whole)
    {
        upper[0] = chainOut[0];
        upper[1] = chainOut[1];
    }
    reach(upperIndex);
    upper[2] = chainOut[2];
    upper[3] = chainOut[3];
    // The remaining sections run on both frames so their states stay current.
    reach(maximumSections);

    const auto out = (lower + (upper - lower) * fraction) * mix + (1.0f - mix) * input;
    left[0] = out[0];
    right[0] = out[1];
    left[1] = out[2];
    right[1] = out[3];
}
