/*
 * Tests the disperser character against a reference chain of framework all-pass biquads that
 * reports the output after every section count. Each unit is built at fixed settings, then checked
 * on six things: the magnitude stays flat; the count is the rounded and clamped amount; a count
 * change glides linearly between neighbouring counts over 0.05 s; the centre frequency is limited
 * by the rate; the mix blends with the dry input; and runs of frames give the same bits as
 * frame-by-frame processing.
 */
#include "support/CharacterTestSupport.h"

#include "dsp/characters/DisperserCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>

using namespace charactertest;

namespace
{
// Parameters go in both before and after prepare. The unit comes back standing at them with no
// glide pending, which the count and glide tests rely on from the very first frame.
DisperserCharacter makeDisperser(double rate, float frequency, float q, float amount, float mix)
{
    DisperserCharacter unit;
    unit.setParameters(frequency, q, amount, mix);
    unit.prepare(rate);
    unit.setParameters(frequency, q, amount, mix);
    return unit;
}

// A chain of framework all-pass biquads: the output after each number of sections.
struct ReferenceChain
{
    // Every section shares one coefficient set, so outputs[k] is the same all-pass applied k
    // times.
    ReferenceChain(double rate, float frequency, float q)
    {
        auto coefficients = juce::dsp::IIR::Coefficients<float>::makeAllPass(rate, frequency, q);
        for (auto& filter : filters)
            filter.coefficients = coefficients;
    }

    // outputs[k] is the signal after k sections (outputs[0] is the input).
    void process(float x, std::array<float, DisperserCharacter::maximumSections + 1>& outputs)
    {
        outputs[0] = x;
        for (size_t k = 0; k < filters.size(); ++k)
            outputs[k + 1] = filters[k].processSample(outputs[k]);
    }

    std::array<juce::dsp::IIR::Filter<float>, DisperserCharacter::maximumSections> filters;
};

} // namespace

TEST(DisperserCharacter, AllPassLeavesTheMagnitudeFlat)
{
    constexpr double rate = 48000.0;
    for (const auto amount : { 1.0f, 8.0f, 48.0f })
        for (const auto frequency : { 300.0f, 4000.0f })
            for (const auto q : { 0.125f, 2.5f })
            {
                SCOPED_TRACE(testing::Message() << amount << " sections at " << frequency << " Hz, Q " << q);
                // The impulse response of an all-pass keeps the impulse's energy.
                auto unit = makeDisperser(rate, frequency, q, amount, 1.0f);
                auto left = impulse(96000);
                auto right = impulse(96000, 0, -0.5f);
                runUnit(unit, left, right);
                // The rms times sqrt(N) is the square root of the summed squares, which is the
                // response's energy: 1 for the unit impulse and 0.5 for the -0.5 one.
                EXPECT_NEAR(rms(left, 0, left.size()) * std::sqrt(96000.0), 1.0, 1e-3);
                EXPECT_NEAR(rms(right, 0, right.size()) * std::sqrt(96000.0), 0.5, 1e-3);

                // Steady tones come out at their own level.
                for (const auto tone : { 100.0, 1000.0, 9000.0, 20000.0 })
                {
                    auto unitForTone = makeDisperser(rate, frequency, q, amount, 1.0f);
                    auto toneLeft = sine(tone, rate, 48000, 0.5);
                    auto toneRight = toneLeft;
                    runUnit(unitForTone, toneLeft, toneRight);
                    // The tone is measured over the second half, from sample 24000, so the
                    // start-up transient is left out.
                    EXPECT_NEAR(toneAmplitude(toneLeft, tone, rate, 24000, 24000), 0.5, 1e-3) << tone;
                }
            }
}

TEST(DisperserCharacter, SectionCountIsTheRoundedAmount)
{
    constexpr double rate = 44100.0;
    struct Case
    {
        float amount;
        int sections;
    };
    // Rounding goes half away from zero, so 2.5 gives 3 and 2.49 gives 2. The count is kept
    // between 1 and 48.
    for (const auto& c : { Case{ 8.0f, 8 }, Case{ 2.5f, 3 }, Case{ 2.49f, 2 }, Case{ 0.2f, 1 }, Case{ -3.0f, 1 },
                           Case{ 47.6f, 48 }, Case{ 100.0f, 48 } })
    {
        SCOPED_TRACE(c.amount);
        auto unit = makeDisperser(rate, 700.0f, 0.8f, c.amount, 1.0f);
        EXPECT_EQ(unit.getSectionCount(), c.sections);
        ReferenceChain reference(rate, 700.0f, 0.8f);
        std::array<float, DisperserCharacter::maximumSections + 1> outputs{};
        const auto input = noise(4000, 3);
        for (const auto x : input)
        {
            float frame[2] = { x, x };
            processFrame(unit, frame);
            reference.process(x, outputs);
            // From the first frame on, the unit must match the reference after exactly that many
            // sections, with both channels equal for equal input.
            ASSERT_NEAR(frame[0], outputs[static_cast<size_t>(c.sections)], 1e-5);
            ASSERT_EQ(frame[0], frame[1]);
        }
    }
}

TEST(DisperserCharacter, GlidingCountBlendsNeighbouringSections)
{
    constexpr double rate = 48000.0;
    auto unit = makeDisperser(rate, 1200.0f, 1.0f, 8.0f, 1.0f);
    ReferenceChain reference(rate, 1200.0f, 1.0f);
    std::array<float, DisperserCharacter::maximumSections + 1> outputs{};
    unit.setParameters(1200.0f, 1.0f, 9.0f, 1.0f);
    // The count glides from 8 to 9 over floor(0.05 x 48000) = 2400 frames. Frame i should be
    // outputs[8] plus (i + 1)/2400 of the way to outputs[9], and exactly the ninth output from
    // frame 2399 on.
    const auto steps = std::floor(0.05 * rate);
    const auto input = noise(4000, 5);
    size_t checked = 0;
    for (size_t i = 0; i < input.size(); ++i)
    {
        float frame[2] = { input[i], 0.0f };
        processFrame(unit, frame);
        reference.process(input[i], outputs);
        if (i + 1 >= steps)
        {
            ASSERT_NEAR(frame[0], outputs[9], 1e-5) << i;
            continue;
        }
        // The blend's share of the ninth section, where the two outputs are far enough apart to tell.
        const auto difference = static_cast<double>(outputs[9]) - outputs[8];
        // Only frames where the two outputs differ by more than 0.05 are judged, so the division
        // does not magnify rounding; at least 500 of them must qualify.
        if (std::abs(difference) > 0.05)
        {
            const auto share = (frame[0] - outputs[8]) / difference;
            ASSERT_NEAR(share, static_cast<double>(i + 1) / steps, 2e-3) << i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 500u);
}

TEST(DisperserCharacter, CentreFrequencyIsLimitedByTheRate)
{
    struct Case
    {
        double rate;
        float requested, centre;
    };
    // At 16000 Hz a 20 kHz request becomes 7840 Hz, which is 0.49 of the rate. At 44100 Hz it
    // becomes 12000 Hz, and a 10 Hz request is raised to 50 Hz.
    for (const auto& c : { Case{ 44100.0, 20000.0f, 12000.0f }, Case{ 16000.0, 20000.0f, 7840.0f },
                           Case{ 48000.0, 10.0f, 50.0f }, Case{ 48000.0, 1000.0f, 1000.0f } })
    {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.requested);
        auto unit = makeDisperser(c.rate, c.requested, 0.5f, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(unit.getFrequency(), c.centre);

        // One section turns a tone at its centre frequency upside down.
        const auto length = static_cast<size_t>(c.rate * 2.0);
        const auto input = sine(c.centre, c.rate, length, 0.5);
        auto left = input, right = input;
        runUnit(unit, left, right);
        // A second-order all-pass shifts the phase by half a cycle at its centre, so the output
        // plus the input cancels. Over the last second, what is left must stay below 1% of the 0.5
        // amplitude.
        double sum = 0.0;
        for (size_t i = length / 2; i < length; ++i)
            sum += (left[i] + input[i]) * (left[i] + input[i]);
        EXPECT_LT(std::sqrt(sum / static_cast<double>(length / 2)), 0.005);
    }
}

TEST(DisperserCharacter, MixBlendsWithTheInput)
{
    constexpr double rate = 48000.0;
    auto dry = makeDisperser(rate, 500.0f, 1.0f, 12.0f, 0.0f);
    const auto input = noise(2000, 9);
    auto left = input, right = input;
    runUnit(dry, left, right);
    // With mix 0 the input comes back exactly, not just within rounding.
    EXPECT_EQ(left, input);

    auto half = makeDisperser(rate, 500.0f, 1.0f, 12.0f, 0.5f);
    ReferenceChain reference(rate, 500.0f, 1.0f);
    std::array<float, DisperserCharacter::maximumSections + 1> outputs{};
    for (const auto x : input)
    {
        float frame[2] = { x, x };
        processFrame(half, frame);
        reference.process(x, outputs);
        // The expected output is half of the twelve-section output plus half of the dry input.
        ASSERT_NEAR(frame[0], 0.5f * outputs[12] + 0.5f * x, 1e-5);
    }
}

TEST(DisperserCharacter, RunsOfFramesMatchFrameByFrameBitForBit)
{
    // Runs of frames go through the chain two frames at a time where nothing glides; every sample must be what the
    // same unit gives frame by frame, through glides of the count, the coefficients and the mix.
    struct Setting
    {
        float frequency, q, amount, mix;
    };
    const Setting settings[] = { { 800.0f, 1.2f, 12.0f, 0.9f },
                                 { 2500.0f, 0.4f, 48.0f, 1.0f },
                                 { 2500.0f, 0.4f, 1.0f, 0.6f },
                                 { 300.0f, 2.5f, 23.0f, 0.6f } };
    // Odd lengths such as 1, 37 and 3 leave a single frame over after the pairs.
    const size_t runLengths[] = { 64, 1, 37, 2, 500, 3 };
    auto frameByFrame = makeDisperser(48000.0, 800.0f, 1.2f, 12.0f, 0.9f);
    auto inRuns = makeDisperser(48000.0, 800.0f, 1.2f, 12.0f, 0.9f);
    const size_t length = 24000;
    auto left = noise(length, 11), right = noise(length, 12);
    auto expectedLeft = left, expectedRight = right;
    size_t position = 0;
    for (size_t run = 0; position < length; ++run)
    {
        // The setting is picked by quarter of the signal, 6000 frames each, so three changes start
        // glides partway through a run. Both units get the same calls, so any difference comes
        // from the run path alone.
        const auto& s = settings[position * std::size(settings) / length];
        frameByFrame.setParameters(s.frequency, s.q, s.amount, s.mix);
        inRuns.setParameters(s.frequency, s.q, s.amount, s.mix);
        const auto count = std::min(runLengths[run % std::size(runLengths)], length - position);
        for (size_t i = position; i < position + count; ++i)
            frameByFrame.processFrames(&expectedLeft[i], &expectedRight[i], 1);
        inRuns.processFrames(left.data() + position, right.data() + position, count);
        for (size_t i = position; i < position + count; ++i)
        {
            ASSERT_EQ(std::bit_cast<uint32_t>(left[i]), std::bit_cast<uint32_t>(expectedLeft[i])) << "left " << i;
            ASSERT_EQ(std::bit_cast<uint32_t>(right[i]), std::bit_cast<uint32_t>(expectedRight[i])) << "right " << i;
        }
        position += count;
    }
}
