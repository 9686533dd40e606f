#include "support/CharacterTestSupport.h"

#include "dsp/characters/ChorusCharacter.h"
#include "dsp/characters/FlangerCharacter.h"
#include "dsp/characters/FlutterCharacter.h"
#include "dsp/characters/Lfo.h"

#include <gtest/gtest.h>

#include <random>

using namespace charactertest;

namespace
{
Signal impulseTrain(size_t length, size_t spacing, size_t first)
{
    Signal result(length, 0.0f);
    for (size_t i = first; i < length; i += spacing)
        result[i] = 1.0f;
    return result;
}

std::pair<double, double> range(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return { *low, *high };
}
} // namespace

TEST(Lfo, ShapesRunMinusOneToOne)
{
    Lfo lfo;
    struct Case
    {
        int shape;
        float phase, value;
    };
    for (const auto& c :
         { Case{ Lfo::sine, 0.0f, 0.0f }, Case{ Lfo::sine, 0.25f, 1.0f }, Case{ Lfo::sine, 0.75f, -1.0f },
           Case{ Lfo::triangle, 0.0f, 0.0f }, Case{ Lfo::triangle, 0.25f, 1.0f }, Case{ Lfo::triangle, 0.5f, 0.0f },
           Case{ Lfo::triangle, 0.75f, -1.0f }, Case{ Lfo::triangle, 0.9f, -0.4f }, Case{ Lfo::saw, 0.0f, -1.0f },
           Case{ Lfo::saw, 0.75f, 0.5f }, Case{ 7, 0.25f, 1.0f } })
    {
        lfo.setShape(c.shape);
        EXPECT_NEAR(lfo.getValue(c.phase), c.value, 1e-6) << c.shape << " at " << c.phase;
    }

    // The phase wraps into 0..1 at any rate, negative ones included.
    lfo.prepare(1000.0);
    for (const auto rate : { 3.0f, -7.0f, 999.0f })
    {
        lfo.setRate(rate);
        for (int i = 0; i < 5000; ++i)
        {
            lfo.advance();
            ASSERT_GE(lfo.getPhase(), 0.0f);
            ASSERT_LE(lfo.getPhase(), 1.0f);
        }
    }
}

TEST(FlangerCharacter, DepthZeroPassesTheInputUnchanged)
{
    for (const auto rate : { 0.05f, 2.0f })
    {
        FlangerCharacter flanger;
        flanger.prepare(48000.0, 512, 2);
        flanger.setParameters(rate, 0.0f, 1.0f);
        flanger.reset();
        const auto input = noise(9600, 1, 1.0f);
        auto left = input, right = input;
        runUnit(flanger, left, right);
        EXPECT_EQ(left, input);
        EXPECT_EQ(right, input);
    }
}

TEST(FlangerCharacter, DelaySweepsBetweenZeroAndTheDepth)
{
    constexpr double sampleRate = 48000.0;
    // Rate 0 holds the sine at its start: the delay sits at half the depth.
    for (const auto depth : { 2.0f, 8.0f, 16.0f })
    {
        SCOPED_TRACE(depth);
        FlangerCharacter flanger;
        flanger.prepare(sampleRate, 512, 2);
        flanger.setParameters(0.0f, depth, 1.0f);
        flanger.reset();
        auto left = impulse(2000, 10), right = impulse(2000, 10);
        runUnit(flanger, left, right);
        const auto delay = static_cast<size_t>(depth * 24.0f);
        EXPECT_EQ(left[10], 0.5f);
        EXPECT_EQ(left[10 + delay], 0.5f);
        EXPECT_EQ(right[10 + delay], 0.5f);
        EXPECT_NEAR(rms(left, 0, left.size()) * std::sqrt(2000.0), std::sqrt(0.5), 1e-6);
    }

    // Running: the echo moves over 0..depth.
    FlangerCharacter flanger;
    flanger.prepare(sampleRate, 512, 2);
    flanger.setParameters(1.0f, 4.0f, 1.0f);
    flanger.reset();
    auto left = impulseTrain(96000, 400, 0), right = left;
    runUnit(flanger, left, right);
    const auto [low, high] = range(echoDelays(left, 400, 0, 0.5));
    EXPECT_NEAR(low, 0.0, 2.0);
    EXPECT_NEAR(high, 4.0 * 48.0, 2.0);
}

TEST(ChorusCharacter, DepthZeroHoldsBothChannelsAtTheCentreDelay)
{
    constexpr double sampleRate = 48000.0;
    ChorusCharacter chorus;
    chorus.prepare(sampleRate, 512, 2);
    chorus.setParameters(0.6f, 0.0f, 1.0f);
    auto left = impulse(2000, 5), right = impulse(2000, 5, 0.5f);
    runFrames(left, right, [&](float* frame) { chorus.processFrame(frame); });
    // 8 ms, to within the rounding of the millisecond factor.
    const auto delays = echoDelays(left, 1995, 5, 0.0);
    const auto rightDelays = echoDelays(right, 1995, 5, 0.0);
    ASSERT_EQ(delays.size(), 1u);
    ASSERT_EQ(rightDelays.size(), 1u);
    EXPECT_NEAR(delays[0], 8.0 * 48.0, 1e-3);
    EXPECT_NEAR(rightDelays[0], 8.0 * 48.0, 1e-3);
    EXPECT_NEAR(left[5 + 8 * 48], 1.0f, 1e-4);
    EXPECT_NEAR(right[5 + 8 * 48], 0.5f, 1e-4);
}

TEST(ChorusCharacter, DepthSweepsBothChannelsTogether)
{
    constexpr double sampleRate = 48000.0;
    ChorusCharacter chorus;
    chorus.prepare(sampleRate, 512, 2);
    chorus.setParameters(0.2f, 3.0f, 1.0f);
    auto left = impulseTrain(240000, 800, 0), right = left;
    runFrames(left, right, [&](float* frame) { chorus.processFrame(frame); });
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_NEAR(left[i], right[i], 1e-3) << i;
    const auto [low, high] = range(echoDelays(left, 800, 0, 0.0));
    EXPECT_NEAR(low, 5.0 * 48.0, 3.0);
    EXPECT_NEAR(high, 11.0 * 48.0, 3.0);
}

TEST(ChorusCharacter, MixZeroFadesTheWetPartOut)
{
    constexpr double sampleRate = 48000.0;
    ChorusCharacter chorus;
    chorus.prepare(sampleRate, 512, 2);
    chorus.setParameters(0.5f, 2.0f, 1.0f);
    auto warmLeft = noise(4800, 2, 1.0f), warmRight = noise(4800, 3, 1.0f);
    runFrames(warmLeft, warmRight, [&](float* frame) { chorus.processFrame(frame); });

    // Deselected: the mix glides to 0 over 0.01 s, after which the input passes untouched.
    chorus.setParameters(0.5f, 2.0f, 0.0f);
    const auto input = noise(4800, 4, 1.0f);
    auto left = input, right = input;
    runFrames(left, right, [&](float* frame) { chorus.processFrame(frame); });
    EXPECT_NE(left[0], input[0]);
    for (size_t i = 480; i < input.size(); ++i)
        ASSERT_EQ(left[i], input[i]) << i;
}

TEST(FlutterCharacter, DepthZeroDelaysByTheBaseDelay)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0, 352800.0 })
    {
        SCOPED_TRACE(sampleRate);
        FlutterCharacter flutter;
        flutter.prepare(sampleRate, 512, 2);
        flutter.setParameters(3.0f, 0.0f, 1.0f);
        const auto base = 0.003 * sampleRate;
        EXPECT_NEAR(flutter.getBaseDelay(), base, 1e-3);
        EXPECT_EQ(flutter.getLatencySamples(), static_cast<int>(base));

        const auto length = static_cast<size_t>(base) + 100;
        auto left = impulse(length, 7), right = impulse(length, 7, 0.5f);
        runUnit(flutter, left, right);
        const auto delays = echoDelays(left, length - 7, 7, 0.0);
        const auto rightDelays = echoDelays(right, length - 7, 7, 0.0);
        ASSERT_EQ(delays.size(), 1u);
        ASSERT_EQ(rightDelays.size(), 1u);
        EXPECT_NEAR(delays[0], base, 1e-3);
        EXPECT_NEAR(rightDelays[0], base, 1e-3);
    }
}

TEST(FlutterCharacter, DepthSwingsTheDelayBetweenZeroAndTwiceTheBase)
{
    constexpr double sampleRate = 48000.0;
    FlutterCharacter flutter;
    flutter.prepare(sampleRate, 512, 2);
    flutter.setParameters(2.0f, 0.02f, 1.0f);
    // Rate and depth glide from their prepared values over 0.05 s.
    Signal settleLeft(4800, 0.0f), settleRight(4800, 0.0f);
    runUnit(flutter, settleLeft, settleRight);

    auto left = impulseTrain(96000, 400, 0), right = left;
    runUnit(flutter, left, right);
    const auto [low, high] = range(echoDelays(left, 400, 0, 0.0));
    EXPECT_NEAR(low, 0.0, 2.0);
    EXPECT_NEAR(high, 2.0 * 144.0, 2.0);

    // Depth beyond 0.02 is held there.
    flutter.setParameters(2.0f, 0.5f, 1.0f);
    runUnit(flutter, settleLeft, settleRight);
    auto more = impulseTrain(96000, 400, 0), moreRight = more;
    runUnit(flutter, more, moreRight);
    const auto [moreLow, moreHigh] = range(echoDelays(more, 400, 0, 0.0));
    EXPECT_NEAR(moreHigh, 2.0 * 144.0, 2.0);
    EXPECT_GE(moreLow, -1e-9);
}
