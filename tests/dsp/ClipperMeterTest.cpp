#include "dsp/LevelMeter.h"
#include "dsp/OversamplerBank.h"
#include "dsp/TruePeakClipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> clip(TruePeakClipper& clipper, std::vector<float> samples)
{
    float* channels[] = { samples.data() };
    juce::dsp::AudioBlock<float> block(channels, 1, samples.size());
    clipper.process(block);
    return samples;
}

std::vector<float> delayedByTwo(const std::vector<float>& input)
{
    std::vector<float> out(input.size(), 0.0f);
    for (size_t i = 2; i < input.size(); ++i)
        out[i] = input[i - 2];
    return out;
}
} // namespace

TEST(TruePeakEstimator, TakesTheLargestOfTheTwoMiddleSamplesAndTheHalfwayPoint)
{
    struct Case
    {
        float x[4]; // pushed oldest first
        float peak;
    };
    for (const auto& c : { Case{ { 0.9f, 0.95f, 0.95f, 0.9f }, (9 * 0.95f - 0.9f + 9 * 0.95f - 0.9f) / 16 },
                           Case{ { 0.0f, 0.5f, -0.7f, 0.0f }, 0.7f }, Case{ { -1.0f, 1.0f, 1.0f, -1.0f }, 1.25f },
                           Case{ { 0.0f, 0.0f, 0.0f, 3.0f }, 0.1875f } })
    {
        TruePeakEstimator estimator;
        for (float x : c.x)
            estimator.pushSample(x);
        EXPECT_NEAR(estimator.getTruePeak(), c.peak, 1e-6f);
        EXPECT_EQ(estimator.getDelayedSample(), c.x[1]);
    }
}

TEST(TruePeakClipper, ClipsInterSamplePeaksWithTwoSamplesOfLookAhead)
{
    struct Case
    {
        const char* name;
        bool on;
        std::vector<float> input;
        std::vector<float> expected;
    };
    std::vector<float> sine(200);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * std::sin(static_cast<float>(i) * 0.3f);
    const std::vector<float> run(20, 1.2f);
    // Clamped to 1; where the run starts, the interpolated halfway point overshoots (17/16) and scales
    // the first samples down.
    std::vector<float> clamped(20, 1.0f);
    clamped[0] = clamped[1] = 0.0f;
    clamped[2] = clamped[3] = clamped[4] = 1.0f / 1.0625f;
    const std::vector<float> gentle{ 0.9f, 0.95f, 0.95f, 0.9f, 0.0f, 0.0f };
    const std::vector<float> loud{ 3.0f, -3.0f, 0.25f, 0.0f };

    for (const auto& c : { Case{ "offPassesLoudSamples", false, loud, delayedByTwo(loud) },
                           Case{ "quietSineUntouched", true, sine, delayedByTwo(sine) },
                           Case{ "gentlePeakBelowOne", true, gentle, delayedByTwo(gentle) },
                           Case{ "runAboveOneClampedToOne", true, run, clamped } })
    {
        TruePeakClipper clipper;
        clipper.prepare(48000.0);
        clipper.setEnabled(c.on, true);
        const auto out = clip(clipper, c.input);
        ASSERT_EQ(out.size(), c.expected.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.name << " sample " << i;
    }

    // Two samples at 0.9 between silence: the halfway estimate (1.0125) scales both down.
    TruePeakClipper clipper;
    clipper.prepare(48000.0);
    clipper.setEnabled(true, true);
    const auto out = clip(clipper, { 0.0f, 0.9f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f });
    EXPECT_NEAR(out[3], 0.9f / 1.0125f, 1e-6f);
    EXPECT_NEAR(out[4], 0.9f / 1.0125f, 1e-6f);
    EXPECT_FLOAT_EQ(clipper.getLatencyInSamples(), 2.0f);
}

TEST(TruePeakClipper, SwitchingRampsOverTenMilliseconds)
{
    TruePeakClipper clipper;
    clipper.prepare(48000.0);
    clipper.setEnabled(false, true);
    clip(clipper, std::vector<float>(10, 2.0f));
    clipper.setEnabled(true, false);
    const auto out = clip(clipper, std::vector<float>(1000, 2.0f));
    // Output = (1 - g) x 2 + g x 1 with g rising by 1/480 per sample.
    EXPECT_NEAR(out[0], 2.0f - 1.0f / 480.0f, 1e-5f);
    EXPECT_NEAR(out[239], 1.5f, 1e-4f);
    EXPECT_NEAR(out[479], 1.0f, 1e-5f);
    EXPECT_NEAR(out[999], 1.0f, 1e-6f);
}

TEST(LevelMeter, RisesAtOnceFallsLinearlyAndHoldsThePeak)
{
    const float rate = 1000.0f;
    LevelMeter meter;
    meter.prepare(rate, 0.35f);
    const float one = 1.0f;
    meter.process(&one, 1, 1.0f);
    EXPECT_EQ(meter.getLevel(), 1.0f);
    EXPECT_EQ(meter.getPeakHold(), 1.0f);

    const std::vector<float> silence(1, 0.0f);
    struct Check
    {
        int afterSamples; // of silence
        float level, hold;
    };
    int done = 0;
    for (const auto& c : { Check{ 175, 0.5f, 1.0f }, Check{ 350, 0.0f, 1.0f }, Check{ 749, 0.0f, 1.0f },
                           Check{ 750 + 525, 0.0f, 0.5f }, Check{ 750 + 1050, 0.0f, 0.0f } })
    {
        for (; done < c.afterSamples; ++done)
            meter.process(silence.data(), 1, 1.0f);
        EXPECT_NEAR(meter.getLevel(), c.level, 0.01f) << "after " << c.afterSamples;
        EXPECT_NEAR(meter.getPeakHold(), c.hold, 0.01f) << "after " << c.afterSamples;
    }

    // The gain scales what is measured; a lower level than the follower's restarts its fall.
    const float samples[] = { -0.5f, 0.1f };
    meter.process(samples, 1, 2.0f);
    EXPECT_EQ(meter.getLevel(), 1.0f);
    meter.process(samples + 1, 1, 1.0f);
    EXPECT_NEAR(meter.getLevel(), 1.0f - 0.9f / 350.0f, 1e-5f);

    // An empty call changes nothing.
    const float before = meter.getLevel();
    meter.process(samples, 0, 1.0f);
    EXPECT_EQ(meter.getLevel(), before);
}

TEST(LevelMeter, IgnoresNonFiniteSamples)
{
    LevelMeter meter;
    meter.prepare(48000.0f, 0.35f);
    const float samples[] = { 0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              0.25f };
    meter.process(samples, 4, 1.0f);
    EXPECT_TRUE(std::isfinite(meter.getLevel()));
    EXPECT_TRUE(std::isfinite(meter.getPeakHold()));
    EXPECT_EQ(meter.getPeakHold(), 0.5f);
}

TEST(OversamplerBank, HoldsOneOversamplerPerFactorAndFallsBackWithAWarning)
{
    OversamplerBank bank(2, 512);
    for (int stages = 0; stages <= 3; ++stages)
        EXPECT_EQ(bank.get(stages)->getOversamplingFactor(), size_t(1) << stages);
    EXPECT_EQ(bank.get(0)->getLatencyInSamples(), 0.0f);
    const float latency8x = bank.get(3)->getLatencyInSamples();
    EXPECT_EQ(latency8x, std::floor(latency8x)) << "whole-sample latency";

    ::testing::internal::CaptureStderr();
    auto& fallback = bank.get(5);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: using default oversampler for 5\n");
    EXPECT_EQ(fallback->getOversamplingFactor(), 1u);
}
