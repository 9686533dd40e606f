/*
 * Checks TubeCharacter from the outside: its output bound, small-signal gain, the crossfade on an
 * order change, rate-chosen two-sample averaging, reset and dry mix. It also checks the static
 * shape and shapeFrame against each other and against a written-out formula. Units come from
 * makeTube and are fed through runUnit or processFrame. Drive sets an integer order from 1 to 10
 * (drive 0 gives 10, 0.5 gives 5, 0.85 gives 2, 1 gives 1), and the shaper's constant c is 1 /
 * (order + 1).
 */
#include "support/CharacterTestSupport.h"

#include "dsp/characters/TubeCharacter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace charactertest;

namespace
{
// Prepares for 512-sample blocks and two channels before setting input gain, drive and mix; the
// tests use the returned unit at once.
TubeCharacter makeTube(double sampleRate, float inputGain, float drive, float mix)
{
    TubeCharacter tube;
    tube.prepare(sampleRate, 512, 2);
    tube.setParameters(inputGain, drive, mix);
    return tube;
}
} // namespace

TEST(TubeCharacter, OutputNeverPassesFullScaleAndHardClipsAtFullDrive)
{
    // The left sine is four times full scale, and the right one at full scale must come out just
    // under 1 at every drive.
    for (const auto drive : { 0.0f, 0.3f, 0.6f, 1.0f })
    {
        SCOPED_TRACE(drive);
        auto tube = makeTube(48000.0, 1.0f, drive, 1.0f);
        auto left = sine(220.0, 48000.0, 9600, 4.0);
        auto right = sine(330.0, 48000.0, 9600, 1.0);
        runUnit(tube, left, right);
        EXPECT_LE(peak(left, 0, left.size()), 1.0);
        EXPECT_LE(peak(right, 0, right.size()), 1.0);
        EXPECT_GT(peak(right, 0, right.size()), 0.999);
    }

    // Order 1: a loud sine reaches the clamp, which is full scale.
    auto tube = makeTube(48000.0, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(tube.getOrder(), 1);
    auto left = sine(100.0, 48000.0, 4800, 1.0);
    auto right = left;
    runUnit(tube, left, right);
    // At order 1 the final clamp is reached; 0.52 times 1.923076923076923 rounds to exactly 1.0f.
    EXPECT_EQ(peak(left, 0, left.size()), 1.0);
}

TEST(TubeCharacter, SmallSignalGainFollowsOrderAndInputGain)
{
    struct Case
    {
        float inputGain, drive;
        int order;
    };
    for (const auto& c :
         { Case{ 1.0f, 0.0f, 10 }, Case{ 1.0f, 0.5f, 5 }, Case{ 1.0f, 0.85f, 2 }, Case{ 0.5f, 0.5f, 5 } })
    {
        SCOPED_TRACE(testing::Message() << "drive " << c.drive << " input " << c.inputGain);
        auto tube = makeTube(48000.0, c.inputGain, c.drive, 1.0f);
        EXPECT_EQ(tube.getOrder(), c.order);
        // A 0.001 amplitude keeps the shaper in its near-linear range, where the power term
        // vanishes.
        auto left = sine(100.0, 48000.0, 24000, 0.001);
        auto right = left;
        runUnit(tube, left, right);
        // Near zero the first stage gives about u · (1 / n + 1), the second stage passes it on,
        // and the output is scaled by 1 / 0.52; e.g. order 5 at input gain 1 gives 1.2 / 0.52 ≈
        // 2.308, and half that at 0.5.
        const auto expected = c.inputGain * (1.0 + 1.0 / c.order) / 0.52;
        // Samples 4800 to 19200 are measured, leaving out the first 0.1 s; the tolerance is 1 %.
        EXPECT_NEAR(toneAmplitude(left, 100.0, 48000.0, 4800, 19200) / 0.001, expected, expected * 0.01);
    }
}

TEST(TubeCharacter, OrderChangeCrossfadesThenPlaysTheNewOrder)
{
    constexpr double rate = 48000.0;
    // Starts at order 10 and switches to order 1 at sample 4800; reference plays order 1
    // throughout on the same input.
    auto switched = makeTube(rate, 1.0f, 0.0f, 1.0f);
    auto reference = makeTube(rate, 1.0f, 1.0f, 1.0f);
    auto left = sine(150.0, rate, 14400, 0.4);
    auto right = sine(250.0, rate, 14400, 0.4);
    auto referenceLeft = left, referenceRight = right;

    float maxStep = 0.0f, steadyMaxStep = 0.0f;
    float previous = 0.0f;
    const size_t switchAt = 4800;
    // 0.02 s at 48 kHz is 960 samples of crossfade.
    const size_t crossfade = static_cast<size_t>(0.02 * rate);
    for (size_t i = 0; i < left.size(); ++i)
    {
        if (i == switchAt)
        {
            switched.setParameters(1.0f, 1.0f, 1.0f);
            EXPECT_EQ(switched.getOrder(), 1);
            EXPECT_TRUE(switched.isOrderCrossfading());
        }
        float frame[2] = { left[i], right[i] };
        processFrame(switched, frame);
        float referenceFrame[2] = { referenceLeft[i], referenceRight[i] };
        processFrame(reference, referenceFrame);

        const auto step = std::abs(frame[0] - previous);
        previous = frame[0];
        // The first 10 samples are skipped because the output rises from 0 there.
        if ((i > 10 && i < switchAt) || i > switchAt + crossfade)
            steadyMaxStep = std::max(steadyMaxStep, step);
        if (i >= switchAt && i < switchAt + crossfade)
            maxStep = std::max(maxStep, step);
        // From sample 5761 on, the switched unit must match the reference bit for bit, so nothing
        // of the old order may linger.
        if (i >= switchAt + crossfade + 1)
        {
            ASSERT_EQ(frame[0], referenceFrame[0]) << i;
            ASSERT_EQ(frame[1], referenceFrame[1]) << i;
        }
    }
    EXPECT_FALSE(switched.isOrderCrossfading());
    // No jump at the switch: the sample-to-sample movement stays within that of the steady signals.
    EXPECT_LT(maxStep, 1.2f * steadyMaxStep);
}

TEST(TubeCharacter, AveragesAboveOnePointNineTimes44100)
{
    struct Case
    {
        double rate;
        bool averaging;
    };
    for (const auto& c :
         { Case{ 44100.0, false }, Case{ 48000.0, false }, Case{ 83000.0, false }, Case{ 84000.0, true },
           Case{ 88200.0, true }, Case{ 96000.0, true }, Case{ 384000.0, true } })
    {
        SCOPED_TRACE(c.rate);
        auto tube = makeTube(c.rate, 1.0f, 0.5f, 1.0f);
        // The limit is 1.9 · 44100 = 83790 Hz, which lies between the 83000 and 84000 cases.
        EXPECT_EQ(tube.isOversampled(), c.averaging);

        // A signal at half the rate averages out to nothing when the two-sample averages are on.
        Signal left(2000), right(2000);
        // Alternating ±0.1 is a tone at half the rate, which two-sample averages cancel.
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = (i % 2 == 0 ? 0.1f : -0.1f);
        runUnit(tube, left, right);
        const auto level = rms(left, 100, 1900);
        // Without averaging, the order-5 gain well above 1 keeps the level over 0.1.
        if (c.averaging)
            EXPECT_LT(level, 1e-6);
        else
            EXPECT_GT(level, 0.1);
    }
}

TEST(TubeCharacter, SilenceAfterResetAndMixZeroPassInputThrough)
{
    auto tube = makeTube(96000.0, 1.0f, 0.2f, 1.0f);
    auto left = sine(440.0, 96000.0, 4800, 0.8);
    auto right = left;
    runUnit(tube, left, right);
    // After reset, silence must give exact zeros, so no state from the 0.8 sine may survive.
    tube.reset();
    Signal silentLeft(4800, 0.0f), silentRight(4800, 0.0f);
    runUnit(tube, silentLeft, silentRight);
    EXPECT_EQ(peak(silentLeft, 0, silentLeft.size()), 0.0);
    EXPECT_EQ(peak(silentRight, 0, silentRight.size()), 0.0);

    auto dry = makeTube(48000.0, 1.0f, 0.7f, 0.0f);
    auto input = sine(330.0, 48000.0, 4800, 0.9);
    auto dryLeft = input, dryRight = input;
    runUnit(dry, dryLeft, dryRight);
    // With mix 0 the whole output must equal the input bit for bit.
    EXPECT_EQ(dryLeft, input);
}

TEST(TubeCharacter, StereoShaperGivesEachChannelExactlyTheSingleChannelShaper)
{
    // Inputs across the clamp, both signs, zero of both signs and tiny values; the history is carried over so the
    // averaging and the slope-dependent k see every sign of delta.
    const float inputs[] = {
        0.0f, -0.0f, 1e-30f, -1e-20f, 0.01f, -0.2f, 0.5f, -0.73f, 0.999f, -1.0f, 1.0f, 3.5f, -7.9f
    };
    for (int order = 1; order <= 10; ++order)
        for (const bool averaging : { false, true })
        {
            SCOPED_TRACE(testing::Message() << "order " << order << " averaging " << averaging);
            const double c = 1.0 / (order + 1);
            double pairS1[2] = { 0.0, 0.0 }, pairS2[2] = { 0.0, 0.0 };
            double s1[2] = { 0.0, 0.0 }, s2[2] = { 0.0, 0.0 };
            for (size_t i = 0; i < std::size(inputs); ++i)
            {
                // The right channel reads the inputs at (7i + 3) mod 13; 7 and 13 share no factor,
                // so each channel sees every input once, in a different order.
                const float u[2] = { inputs[i], inputs[(i * 7 + 3) % std::size(inputs)] };
                float y[2];
                TubeCharacter::shapeFrame(u, order, c, averaging, pairS1, pairS2, y);
                for (int ch = 0; ch < 2; ++ch)
                {
                    const float expected = TubeCharacter::shape(u[ch], order, c, averaging, s1[ch], s2[ch]);
                    // The output and both carried history values must match for each channel, so
                    // frame and single-channel use can be mixed.
                    ASSERT_EQ(y[ch], expected) << "input " << u[ch];
                    ASSERT_EQ(pairS1[ch], s1[ch]);
                    ASSERT_EQ(pairS2[ch], s2[ch]);
                }
            }
        }
}

TEST(TubeCharacter, ShaperFollowsItsFormula)
{
    // The shaper written out step by step for one sample without averaging and fresh history.
    const auto reference = [](float u, int n)
    {
        // E.g. n = 2, u = 0.9 gives w = 0.45; inputs beyond ±1 are clamped first.
        const double w = std::clamp(static_cast<double>(u), -1.0, 1.0) / n;
        const double g = w >= 0.0 ? 1.0 - std::sqrt(w) : 1.0 + std::sqrt(-w);
        const double shaped = n * (w - std::abs(w) * w * g * 0.25);
        const double power = std::pow(std::abs(shaped), n);
        // y is rounded to float here, so the second stage works on a float value.
        const double y = static_cast<float>((shaped - power / (n + 1)) * (1.0 / n + 1.0));
        // With fresh history the previous output is 0, so delta is -y and its sign picks the
        // branch of k.
        const double delta = 0.0 - y;
        const double k = delta > 0.0 ? 1.0 + std::sqrt(delta) / 2.0 : 1.0 - std::sqrt(-delta) / 2.0;
        const double r = y - std::abs(y) * y * k / (n + 1);
        // The clamp at ±0.52 times 1 / 0.52 maps the output range onto ±1.
        return static_cast<float>(std::clamp(r, -0.52, 0.52) * 1.923076923076923);
    };
    for (const int n : { 1, 2, 5, 10 })
        for (const float u : { -1.5f, -0.6f, -0.05f, 0.0f, 0.3f, 0.9f, 2.0f })
        {
            double s1 = 0.0, s2 = 0.0;
            // The 1e-6 tolerance allows for float rounding between the unit and this double
            // reference.
            EXPECT_NEAR(TubeCharacter::shape(u, n, 1.0 / (n + 1), false, s1, s2), reference(u, n), 1e-6)
                << "order " << n << " input " << u;
        }
}
