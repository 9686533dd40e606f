/*
 * Tests the bitcrusher's quantiser: the level count set by the amount, truncation toward zero that
 * keeps the sign, how skew changes the number of distinct outputs, and exact pass-through at mix
 * 0. Each test builds a unit with makeCrusher and pushes single frames through crush, which also
 * checks that the two channels treat a value and its negation alike.
 */
#include "support/CharacterTestSupport.h"

#include "dsp/characters/BitcrusherCharacter.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace charactertest;

namespace
{
BitcrusherCharacter makeCrusher(float amount, float skew, float mix)
{
    BitcrusherCharacter unit;
    // 48 kHz, a block size of 512 and two channels; the parameters are set after prepare.
    unit.prepare(48000.0, 512, 2);
    unit.setParameters(amount, skew, mix);
    return unit;
}

float crush(BitcrusherCharacter& unit, float x)
{
    float frame[2] = { x, -x };
    unit.processFrame(frame);
    // The right channel gets −x, so every call also asserts odd symmetry between the channels.
    EXPECT_EQ(frame[1], -frame[0]);
    return frame[0];
}
} // namespace

TEST(BitcrusherCharacter, BitCountsFollowTheAmount)
{
    struct Case
    {
        float amount, bits;
    };
    // Amounts −1 and 2 lie outside 0..1 and give the end values; log2 of the level count is the
    // bit depth, so the 16 levels at amount 0 read as 4 bits.
    for (const auto& c :
         { Case{ 0.0f, 4.0f }, Case{ 0.5f, 11.07f }, Case{ 1.0f, 25.73f }, Case{ -1.0f, 4.0f }, Case{ 2.0f, 25.73f } })
    {
        SCOPED_TRACE(c.amount);
        auto unit = makeCrusher(c.amount, 0.0f, 1.0f);
        EXPECT_NEAR(std::log2(unit.getLevels()), c.bits, 0.01);
    }
}

TEST(BitcrusherCharacter, QuantisesTowardZeroKeepingTheSign)
{
    struct Case
    {
        float input, output;
    };
    auto unit = makeCrusher(0.0f, 0.0f, 1.0f);
    // At amount 0 the step is 1/16 = 0.0625: 0.99·16 = 15.84 truncates to 15, giving 0.9375;
    // −0.3·16 = −4.8 truncates to −4, giving −0.25; 0.0624 is under one step and gives 0; 1.0
    // stays 1.0.
    for (const auto& c : { Case{ 0.99f, 0.9375f }, Case{ -0.99f, -0.9375f }, Case{ 0.5f, 0.5f }, Case{ 0.51f, 0.5f },
                           Case{ 0.0624f, 0.0f }, Case{ -0.0624f, 0.0f }, Case{ 0.0625f, 0.0625f },
                           Case{ -0.3f, -0.25f }, Case{ 1.0f, 1.0f }, Case{ 0.0f, 0.0f } })
        EXPECT_EQ(crush(unit, c.input), c.output) << c.input;
}

TEST(BitcrusherCharacter, SkewSetsTheNumberOfSteps)
{
    // Distinct output levels over a fine ramp 0..1 at amount 0 (16 levels): the skew exponent N turns them into
    // floor(16^N) steps.
    struct Case
    {
        float skew;
        size_t levels;
    };
    for (const auto& c : { Case{ 0.0f, 16 }, Case{ 1.0f, 128 }, Case{ -1.0f, 4 }, Case{ 0.5f, 46 } })
    {
        SCOPED_TRACE(c.skew);
        auto unit = makeCrusher(0.0f, c.skew, 1.0f);
        std::set<float> levels;
        // The ramp runs from 0 up to 0.999995 and never reaches 1, so the set counts the steps
        // below full scale, including 0.
        for (int i = 0; i < 200000; ++i)
        {
            const auto x = static_cast<float>(i) / 200000.0f;
            const auto y = crush(unit, x);
            // On the ramp the output is never above the input, since truncation only lowers
            // positive values.
            ASSERT_LE(y, x + 1e-6f);
            levels.insert(y);
        }
        EXPECT_EQ(levels.size(), c.levels);
    }
}

TEST(BitcrusherCharacter, MixZeroIsBitExact)
{
    // Even with skew 0.6 and inputs out to ±1.5, beyond full scale, mix 0 must return the input
    // unchanged.
    auto unit = makeCrusher(0.0f, 0.6f, 0.0f);
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> uniform(-1.5f, 1.5f);
    Signal left(10000), right(10000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = uniform(generator);
        right[i] = uniform(generator);
    }
    auto outLeft = left, outRight = right;
    runFrames(outLeft, outRight, [&](float* frame) { unit.processFrame(frame); });
    EXPECT_EQ(outLeft, left);
    EXPECT_EQ(outRight, right);
}
