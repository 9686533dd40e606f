/*
 * Tests BBDCharacter through prepare, setParameters and runUnit. It checks the tone control's
 * cutoff mapping and the -3 dB point of its low-pass, and the cap below half the sample rate. It
 * also checks a noise level that follows the input level, and noise that is identical on both
 * channels and repeats after reset. Gains are measured with toneAmplitude over the second half of
 * a sine run. Noise levels are compared with a reference state-variable low-pass fed uniform noise
 * from its own generator.
 */
#include "support/CharacterTestSupport.h"

#include "dsp/characters/BBDCharacter.h"

#include <gtest/gtest.h>

#include <random>

using namespace charactertest;

namespace
{
// Prepared for blocks of up to 512 samples on two channels before the parameters are set.
BBDCharacter makeBbd(double rate, float tone, float noise, float mix)
{
    BBDCharacter unit;
    unit.prepare(rate, 512, 2);
    unit.setParameters(tone, noise, mix);
    return unit;
}

// A wet-only, noiseless unit; amplitude is measured over the second half so the filter's start has
// settled, then divided by the input's 0.25 to give linear gain.
double gainAt(double rate, float tone, double frequency)
{
    auto unit = makeBbd(rate, tone, 0.0f, 1.0f);
    const auto length = static_cast<size_t>(rate * 0.5);
    auto left = sine(frequency, rate, length, 0.25);
    auto right = left;
    runUnit(unit, left, right);
    return toneAmplitude(left, frequency, rate, length / 2, length / 2) / 0.25;
}

// Uniform noise of an amplitude through the same kind of low-pass, from an independent generator.
double referenceNoiseRms(double rate, float cutoff, double amplitude)
{
    juce::dsp::StateVariableTPTFilter<float> filter;
    filter.prepare({ rate, 512, 1 });
    filter.setType(juce::dsp::StateVariableTPTFilterType::lowpass);
    filter.setCutoffFrequency(cutoff);
    std::mt19937 generator(1234);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    const auto length = static_cast<size_t>(rate);
    Signal output(length);
    for (auto& value : output)
        value = filter.processSample(0, static_cast<float>(uniform(generator) * amplitude));
    return rms(output, length / 4, length - length / 4);
}
} // namespace

TEST(BBDCharacter, MinusThreeDecibelsAtTheToneCutoff)
{
    struct Case
    {
        float tone;
        double cutoff;
    };
    // Tone 0 gives 400 Hz and tone 1 gives 18 kHz; tone 0.5 gives their geometric mean, 400 ×
    // sqrt(45) ≈ 2683 Hz, since 18000 / 400 = 45.
    for (const auto rate : { 48000.0, 96000.0 })
        for (const auto& c : { Case{ 0.0f, 400.0 }, Case{ 0.5f, 400.0 * std::sqrt(45.0) }, Case{ 1.0f, 18000.0 } })
        {
            SCOPED_TRACE(testing::Message() << rate << " tone " << c.tone);
            EXPECT_NEAR(BBDCharacter::toneToCutoff(c.tone), c.cutoff, c.cutoff * 1e-5);
            // sqrt(0.5) ≈ 0.707 is -3 dB; three octaves below the cutoff the gain must be within
            // 1% of unity.
            EXPECT_NEAR(gainAt(rate, c.tone, c.cutoff), std::sqrt(0.5), 0.01);
            EXPECT_NEAR(gainAt(rate, c.tone, c.cutoff / 8.0), 1.0, 0.01);
        }
}

TEST(BBDCharacter, CutoffStaysBelowHalfTheRate)
{
    // At 32 kHz the top of the tone range (18 kHz) would be above half the rate.
    auto unit = makeBbd(32000.0, 1.0f, 1.0f, 1.0f);
    // 0.49 × 32000 = 15680 Hz takes the place of the 18 kHz target.
    EXPECT_FLOAT_EQ(unit.getTargetCutoff(), 0.49f * 32000.0f);
    EXPECT_NEAR(gainAt(32000.0, 1.0f, 0.49 * 32000.0), std::sqrt(0.5), 0.01);

    // A tone change glides there from a low cutoff; the output stays finite and bounded.
    auto gliding = makeBbd(32000.0, 0.0f, 1.0f, 1.0f);
    gliding.setParameters(0.1f, 1.0f, 1.0f);
    gliding.setParameters(1.0f, 1.0f, 1.0f);
    auto left = sine(7000.0, 32000.0, 32000, 0.9);
    auto right = sine(11000.0, 32000.0, 32000, 0.9);
    runUnit(gliding, left, right);
    for (const auto& channel : { left, right })
        for (const auto v : channel)
            ASSERT_TRUE(std::isfinite(v) && std::abs(v) < 4.0f);
}

TEST(BBDCharacter, NoiseLevelFollowsTheInputLevel)
{
    constexpr double rate = 48000.0;
    const auto length = static_cast<size_t>(rate);
    const auto cutoff = BBDCharacter::toneToCutoff(0.5f);

    // Silence: the gate's floor, 0.1 x 0.00999999 before the filter.
    auto quiet = makeBbd(rate, 0.5f, 1.0f, 1.0f);
    Signal left(length, 0.0f), right(length, 0.0f);
    runUnit(quiet, left, right);
    const auto quietRms = rms(left, length / 4, length - length / 4);
    // The tolerance is 10% of the measured level, since the unit's noise differs in detail from
    // the reference generator.
    EXPECT_NEAR(quietRms, referenceNoiseRms(rate, cutoff, 0.1 * 0.00999999), quietRms * 0.1);

    // A steady level of 0.5 opens the gate fully: noise at 0.1 on top of the (passed) level.
    auto loud = makeBbd(rate, 0.5f, 1.0f, 1.0f);
    Signal loudLeft(length, 0.5f), loudRight(length, 0.5f);
    runUnit(loud, loudLeft, loudRight);
    // Taking away the 0.5 level leaves only the added noise.
    for (auto& v : loudLeft)
        v -= 0.5f;
    const auto loudRms = rms(loudLeft, length / 4, length - length / 4);
    EXPECT_NEAR(loudRms, referenceNoiseRms(rate, cutoff, 0.1), loudRms * 0.1);

    // Noise 0 adds nothing; mix 0 passes the input exactly.
    auto clean = makeBbd(rate, 1.0f, 0.0f, 1.0f);
    Signal cleanLeft(4800, 0.0f), cleanRight(4800, 0.0f);
    runUnit(clean, cleanLeft, cleanRight);
    // Exactly zero: silence in with no noise gives silence out.
    EXPECT_EQ(peak(cleanLeft, 0, cleanLeft.size()), 0.0);
    auto dry = makeBbd(rate, 0.2f, 1.0f, 0.0f);
    const auto input = sine(5000.0, rate, 4800, 0.5);
    auto dryLeft = input, dryRight = input;
    runUnit(dry, dryLeft, dryRight);
    // Exact equality rather than nearness: mix 0 must leave every sample unchanged.
    EXPECT_EQ(dryLeft, input);
}

TEST(BBDCharacter, LeftAndRightNoiseAreIdentical)
{
    constexpr double rate = 44100.0;
    auto noisy = makeBbd(rate, 0.7f, 1.0f, 1.0f);
    auto clean = makeBbd(rate, 0.7f, 0.0f, 1.0f);
    auto left = sine(300.0, rate, 22050, 0.6);
    auto right = sine(1700.0, rate, 22050, 0.2);
    auto cleanLeft = left, cleanRight = right;
    runUnit(noisy, left, right);
    runUnit(clean, cleanLeft, cleanRight);
    double noiseEnergy = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Subtracting the noiseless unit's output leaves only the noise on each channel; both
        // units share the same tone, so their filtering matches.
        const auto noiseLeft = left[i] - cleanLeft[i];
        const auto noiseRight = right[i] - cleanRight[i];
        ASSERT_NEAR(noiseLeft, noiseRight, 1e-6) << i;
        noiseEnergy += noiseLeft * noiseLeft;
    }
    // Over 22050 samples an energy above 1 means an RMS above about 0.0067, so the noise is really
    // there.
    EXPECT_GT(noiseEnergy, 1.0);

    // After a reset both generators start again from the same state: the noise repeats.
    noisy.reset();
    Signal first(1000, 0.0f), firstRight(1000, 0.0f);
    runUnit(noisy, first, firstRight);
    // With silence in on both channels, identical noise makes the two channels match exactly.
    EXPECT_EQ(first, firstRight);
    noisy.reset();
    Signal second(1000, 0.0f), secondRight(1000, 0.0f);
    runUnit(noisy, second, secondRight);
    EXPECT_EQ(first, second);
}
