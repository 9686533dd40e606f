/*
 * Tests a saturating unit through its static curve and through whole runs. `makeSaturation` gives
 * each test a prepared unit. The tests check: exact rational curve values and closeness to tanh,
 * odd symmetry, a rising curve, exactly zero output for silence even while the bias glides,
 * full-scale input staying full scale, odd-only harmonics without bias and even ones with it, and
 * mix 0 returning the input sample for sample.
 */
#include "support/CharacterTestSupport.h"

#include "dsp/characters/SaturatedCharacter.h"

#include <gtest/gtest.h>

using namespace charactertest;

namespace
{
// Prepares the unit at the given rate first and only then sets drive, bias and mix; the unit is
// returned by value.
SaturatedCharacter makeSaturation(float drive, float bias, float mix, double rate = 48000.0)
{
    SaturatedCharacter unit;
    unit.prepare(rate, 512, 2);
    unit.setParameters(drive, bias, mix);
    return unit;
}
} // namespace

TEST(SaturatedCharacter, PadeCurveValues)
{
    // The curve's exact rational values, next to tanh for comparison.
    struct Case
    {
        float v;
        double numerator, denominator;
    };
    // The curve is not capped at 1: at 5 it reads 4100675 / 4100635, about 1.0000098. The negated
    // inputs check that the curve is odd.
    for (const auto& c : { Case{ 0.0f, 0.0, 1.0 }, Case{ 1.0f, 152839.0, 200683.0 }, Case{ 2.0f, 421094.0, 436807.0 },
                           Case{ 5.0f, 4100675.0, 4100635.0 } })
    {
        SCOPED_TRACE(c.v);
        const auto expected = c.numerator / c.denominator;
        EXPECT_NEAR(SaturatedCharacter::padeTanh(c.v), expected, 1e-6);
        EXPECT_NEAR(SaturatedCharacter::padeTanh(-c.v), -expected, 1e-6);
    }
    // Agreement with tanh is only asked for up to 2, within 1e-4.
    for (const auto v : { 0.1f, 0.5f, 1.0f, 1.5f, 2.0f })
        EXPECT_NEAR(SaturatedCharacter::padeTanh(v), std::tanh(v), 1e-4) << v;
    // The curve rises over the whole range it is used on.
    for (float v = -5.0f; v < 5.0f; v += 0.01f)
        ASSERT_LT(SaturatedCharacter::padeTanh(v), SaturatedCharacter::padeTanh(v + 0.01f)) << v;
}

TEST(SaturatedCharacter, ZeroInGivesZeroOutForEveryBias)
{
    // Output must be exactly zero under EXPECT_EQ for every bias, so any offset the bias brings
    // into the curve has to cancel completely.
    for (const auto drive : { 0.1f, 1.5f, 4.0f })
        for (const auto bias : { -1.0f, -0.4f, 0.0f, 0.3f, 1.0f })
            for (const auto mix : { 0.5f, 1.0f })
            {
                SCOPED_TRACE(testing::Message() << drive << " " << bias << " " << mix);
                auto unit = makeSaturation(drive, bias, mix);
                Signal left(1000, 0.0f), right(1000, 0.0f);
                runUnit(unit, left, right);
                // And while the bias glides to another value.
                unit.setParameters(drive, -bias * 0.5f, mix);
                Signal gliding(1000, 0.0f), glidingRight(1000, 0.0f);
                runUnit(unit, gliding, glidingRight);
                EXPECT_EQ(peak(left, 0, left.size()), 0.0);
                EXPECT_EQ(peak(gliding, 0, gliding.size()), 0.0);
            }
}

TEST(SaturatedCharacter, FullScaleInputStaysFullScaleWithoutBias)
{
    for (const auto drive : { 0.5f, 1.5f, 3.0f })
    {
        SCOPED_TRACE(drive);
        auto unit = makeSaturation(drive, 0.0f, 1.0f);
        Signal left{ 1.0f, -1.0f, 0.5f }, right{ -1.0f, 1.0f, -0.5f };
        runUnit(unit, left, right);
        // With no bias, ±1 comes out as ±1 for every drive, so the curve is scaled to meet full
        // scale there.
        EXPECT_NEAR(left[0], 1.0f, 1e-6);
        EXPECT_NEAR(left[1], -1.0f, 1e-6);
        EXPECT_NEAR(right[0], -1.0f, 1e-6);
        // Below full scale the curve lifts the level (it is concave for positive inputs).
        EXPECT_GT(left[2], 0.5f);
        // The right channel's -0.5 must mirror the left channel's 0.5, another check of odd
        // symmetry.
        EXPECT_NEAR(right[2], -left[2], 1e-6);
    }
}

TEST(SaturatedCharacter, BiasAddsEvenHarmonicsAndMixZeroPassesInput)
{
    constexpr double rate = 48000.0;
    for (const auto bias : { 0.0f, 0.5f })
    {
        auto unit = makeSaturation(3.0f, bias, 1.0f);
        // At 48 kHz, 9600 samples of 500 Hz is exactly 100 cycles, so the harmonics at 1000 and
        // 1500 Hz fall on whole cycles of the window.
        auto left = sine(500.0, rate, 9600, 0.7);
        auto right = left;
        runUnit(unit, left, right);
        const auto second = toneAmplitude(left, 1000.0, rate, 0, 9600);
        const auto third = toneAmplitude(left, 1500.0, rate, 0, 9600);
        // Without bias the curve is symmetric, so the second harmonic stays below 1e-5 while the
        // third passes 0.01; a bias of 0.5 breaks the symmetry and raises the second.
        if (bias == 0.0f)
        {
            EXPECT_LT(second, 1e-5);
            EXPECT_GT(third, 0.01);
        }
        else
            EXPECT_GT(second, 0.01);
    }

    // Drive and bias are set high, yet with mix 0 the output must equal the input exactly.
    auto dry = makeSaturation(2.0f, 0.7f, 0.0f);
    const auto input = sine(300.0, rate, 2000, 0.9);
    auto left = input, right = input;
    runUnit(dry, left, right);
    EXPECT_EQ(left, input);
}
