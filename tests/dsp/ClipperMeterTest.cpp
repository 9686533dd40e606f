/*
 * Checks the true-peak estimator, the clipper, the level meter and the oversampler bank. The
 * clipper and the meter run block by block and are held against the sample-by-sample classes
 * below: the clipper bit for bit through stray values and switches, the meter within a tolerance
 * over long signals. Small hand-traced cases pin the estimator's halfway interpolation, the
 * clipper's two-sample latency and 480-sample enable ramp, and the meter's instant rise, linear
 * fall, hold and release.
 */
#include "dsp/LevelMeter.h"
#include "dsp/OversamplerBank.h"
#include "dsp/TruePeakClipper.h"

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Takes the samples by value, wraps them as one channel and processes that copy in place, so the
// caller's vector is left alone and the result comes back as the return value.
std::vector<float> clip(TruePeakClipper& clipper, std::vector<float> samples)
{
    float* channels[] = { samples.data() };
    juce::dsp::AudioBlock<float> block(channels, 1, samples.size());
    clipper.process(block);
    return samples;
}

// The clipper and the meter as they worked sample by sample, to hold the piece-wise ones against.
class SampleBySampleClipper
{
public:
    // With immediately the gain jumps to its end value; otherwise it ramps over the 480 steps set
    // in the constructor, which is 10 ms at 48 kHz.
    void setEnabled(bool on, bool immediately)
    {
        if (immediately)
            enable.setCurrentAndTargetValue(on ? 1.0f : 0.0f);
        else
            enable.setTargetValue(on ? 1.0f : 0.0f);
    }

    // For each sample, the dry path b is the input from two samples back, while the estimator sees
    // the input clamped to [-1, 1]. The delayed clamped sample is divided by the largest true-peak
    // estimate of this sample and the two before it whenever that reaches 1. The output blends b
    // with that result by the enable ramp, so switching off gives the raw input two samples late
    // and unclamped.
    void process(float* samples, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const float x = samples[i];
            // The two slots, toggled by index, give back the value written two samples ago before
            // overwriting it, which keeps b aligned with the estimator's delayed sample.
            const float b = inputDelay[index];
            inputDelay[index] = x;
            index ^= 1;
            estimator.pushSample(juce::jlimit(-1.0f, 1.0f, x));
            const float p = estimator.getTruePeak();
            // Taking the maximum over three estimates lets one overshoot scale every delayed
            // sample near it: in the run of 1.2, the 17/16 estimate made at the third sample
            // scales output samples 2, 3 and 4.
            const float d = std::max({ p, recent[0], recent[1] });
            recent[0] = recent[1];
            recent[1] = p;
            float e = estimator.getDelayedSample();
            if (d >= 1.0f)
                e /= d;
            const float g = enable.getNextValue();
            samples[i] = (1.0f - g) * b + g * e;
        }
    }

    // Starts enabled, from the member's initial value of 1, with a 480-step ramp for later
    // switches.
    SampleBySampleClipper() { enable.reset(480); }

private:
    TruePeakEstimator estimator;
    float recent[2] = { 0.0f, 0.0f };
    float inputDelay[2] = { 0.0f, 0.0f };
    int index = 0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> enable{ 1.0f };
};

// The follower jumps to any absolute sample at or above it and otherwise falls linearly toward it
// over floor(0.35 s x rate) steps. The hold jumps to any sample at or above it, stays for 0.75 s,
// then releases over three times as many steps as the fall.
class SampleBySampleMeter
{
public:
    explicit SampleBySampleMeter(float rate) : sampleRate(rate)
    {
        follower.reset(static_cast<int>(std::floor(0.35f * rate)));
        hold.reset(static_cast<int>(std::floor(3.0f * 0.35f * rate)));
    }

    void process(const float* samples, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            // Non-finite samples count as silence, so a NaN or an infinity can never raise the
            // readings or turn them non-finite.
            const float v = std::isfinite(samples[i]) ? std::abs(samples[i]) : 0.0f;
            // A lower sample becomes the fall's target, and a new target restarts the linear ramp
            // from the current value; an equal or higher sample moves the follower there at once.
            if (follower.getCurrentValue() > v)
            {
                if (follower.getTargetValue() != v)
                    follower.setTargetValue(v);
            }
            else
                follower.setCurrentAndTargetValue(v);
            // Advances one step, so level() reads the value after this sample.
            follower.getNextValue();
            const float a = hold.getCurrentValue();
            // Ties count as a new peak, so each time the same value comes back the 0.75 s hold
            // starts over.
            if (v >= a)
            {
                hold.setCurrentAndTargetValue(v);
                elapsed = 0.0f;
            }
            else
            {
                elapsed += 1.0f / sampleRate;
                // For the first 0.75 s below the peak, the target stays at the held value; after
                // that it follows the current sample down, ramping over 1.05 s worth of steps.
                hold.setTargetValue(elapsed < 0.75f ? a : v);
            }
            hold.getNextValue();
        }
    }

    float level() const { return follower.getCurrentValue(); }
    float peakHold() const { return hold.getCurrentValue(); }

private:
    float sampleRate;
    float elapsed = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> follower, hold;
};

// The outputs are compared as bit patterns, so a NaN output can equal a NaN reference and -0 is
// told apart from +0.
uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// This is the clipper's output when nothing is scaled: the input shifted by the two samples of
// look-ahead, with zeros first.
std::vector<float> delayedByTwo(const std::vector<float>& input)
{
    std::vector<float> out(input.size(), 0.0f);
    for (size_t i = 2; i < input.size(); ++i)
        out[i] = input[i - 2];
    return out;
}
} // namespace

// The halfway point is |9(x1 + x2) - (x0 + x3)| / 16. The third case gives 20/16 = 1.25, the
// fourth |-3|/16 = 0.1875, and the second only |9 x -0.2|/16 = 0.1125, below its 0.7 middle
// sample. The delayed sample is x1, two behind the newest.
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
    // At the third pushed sample, the window 0, 1, 1, 1 gives the (18 - 1)/16 estimate, which
    // stays in the three-estimate maximum for output samples 2 to 4. From sample 5 on, every
    // estimate is exactly 1.
    clamped[2] = clamped[3] = clamped[4] = 1.0f / 1.0625f;
    const std::vector<float> gentle{ 0.9f, 0.95f, 0.95f, 0.9f, 0.0f, 0.0f };
    const std::vector<float> loud{ 3.0f, -3.0f, 0.25f, 0.0f };

    // Switched off, the loud samples come through unclamped, only two samples late. The 0.5 sine
    // and the gentle peak, whose halfway estimate is 0.95625, never reach an estimate of 1, so
    // they too are only delayed.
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
    // Output samples 3 and 4 are the two 0.9 inputs after the latency. The 1.0125 estimate, made
    // when the window is 0, 0.9, 0.9, 0, lies within three samples of both.
    EXPECT_NEAR(out[3], 0.9f / 1.0125f, 1e-6f);
    EXPECT_NEAR(out[4], 0.9f / 1.0125f, 1e-6f);
    EXPECT_FLOAT_EQ(clipper.getLatencyInSamples(), 2.0f);
}

TEST(TruePeakClipper, SwitchingRampsOverTenMilliseconds)
{
    TruePeakClipper clipper;
    clipper.prepare(48000.0);
    clipper.setEnabled(false, true);
    // The ten samples played while switched off fill the two-sample delay with 2.0. Once switched
    // on, the clipped path carries the clamped 1.0 with an estimate of exactly 1.
    clip(clipper, std::vector<float>(10, 2.0f));
    clipper.setEnabled(true, false);
    const auto out = clip(clipper, std::vector<float>(1000, 2.0f));
    // Output = (1 - g) x 2 + g x 1 with g rising by 1/480 per sample.
    EXPECT_NEAR(out[0], 2.0f - 1.0f / 480.0f, 1e-5f);
    // After 240 steps g is 0.5, halfway between 2 and 1; by step 480 the ramp has finished.
    EXPECT_NEAR(out[239], 1.5f, 1e-4f);
    EXPECT_NEAR(out[479], 1.0f, 1e-5f);
    EXPECT_NEAR(out[999], 1.0f, 1e-6f);
}

TEST(TruePeakClipper, WorksInPiecesWithTheSampleBySampleResultBitForBit)
{
    // Loud noise with stray values a host or an overflow could bring (infinities, NaN, zeros of both signs, values
    // far above full scale), blocks of many sizes, and the clipper switched at once and with its ramp, also in the
    // middle of one.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.6f, 1.6f);
    const float strays[] = { std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(),
                             -0.0f,
                             0.0f,
                             3.0e38f,
                             -1.0f,
                             1.0f };
    struct Switch
    {
        int block;
        bool on, immediately;
    };
    // Switches land on block starts. Block 3's ramp has run only 64 + 65 samples when block 5
    // reverses it, and block 6 reverses it again 100 samples later, so ramps get turned around
    // midway.
    const Switch switches[] = { { 0, false, true },   { 3, true, false }, { 5, false, false },  { 6, true, false },
                                { 9, false, true },   { 12, true, true }, { 15, false, false }, { 18, true, false },
                                { 19, false, false }, { 24, true, false } };
    const size_t sizes[] = { 512, 1, 3, 64, 65, 100, 2, 130, 7 };

    TruePeakClipper clipper;
    clipper.prepare(48000.0);
    SampleBySampleClipper reference;
    for (int block = 0; block < 30; ++block)
    {
        for (const auto& s : switches)
            if (s.block == block)
            {
                clipper.setEnabled(s.on, s.immediately);
                reference.setEnabled(s.on, s.immediately);
            }
        std::vector<float> samples(sizes[static_cast<size_t>(block) % std::size(sizes)]);
        for (auto& x : samples)
            x = noise(random);
        // Blocks 1, 5, ..., 29 each carry one stray in the middle, and block / 4 walks through the
        // eight strays so each is used once.
        if (block % 4 == 1)
            samples[samples.size() / 2] = strays[static_cast<size_t>(block / 4) % std::size(strays)];
        auto expected = samples;
        reference.process(expected.data(), expected.size());
        const auto out = clip(clipper, samples);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(bitsOf(out[i]), bitsOf(expected[i])) << "block " << block << " sample " << i;
    }
}

TEST(LevelMeter, ReadingsStayWithinWhatTheMeterCanShowOfFollowingEverySample)
{
    // The meter moves in steps of a few samples; the editor shows a reading per block. Over signals that rise, fall
    // from full scale, hold and release, every reading stays within 0.0005 of full scale of following every sample, so
    // within 0.3 dB on the meter's scale (above -40 dB). The largest differences come at the end of long falls, where
    // adding the fall's step sample by sample has drifted from adding it a few samples at a time.
    const float rate = 48000.0f;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> signal;
    const auto add = [&](size_t n, auto sample)
    {
        for (size_t i = 0; i < n; ++i)
            signal.push_back(sample(i));
    };
    add(24000, [&](size_t) { return 0.5f * noise(random); });
    add(48000, [](size_t i) { return 0.9f * std::sin(static_cast<float>(i) * 0.0026f); }); // 20 Hz
    add(24000, [](size_t i) { return 0.3f * std::sin(static_cast<float>(i) * 0.13f); });   // 1 kHz
    add(48000, [&](size_t i) { return std::exp(-static_cast<float>(i) / 4000.0f) * noise(random); });
    add(96000, [](size_t) { return 0.0f; }); // the fall, the hold and its release
    add(24000, [&](size_t i) { return (i / 300) % 7 == 0 ? noise(random) : 0.01f * noise(random); });
    add(24000, [](size_t i) { return std::sin(static_cast<float>(i) * 0.05f); });
    add(96000, [](size_t) { return 0.0f; });

    for (size_t block : { size_t(512), size_t(37), size_t(4096) })
    {
        LevelMeter meter;
        meter.prepare(rate, 0.35f);
        SampleBySampleMeter reference(rate);
        float worstDecibels = 0.0f, worstDifference = 0.0f;
        // Both meters see the same spans and are compared once per span, as the editor reads them.
        for (size_t start = 0; start < signal.size(); start += block)
        {
            const size_t n = std::min(block, signal.size() - start);
            meter.process(signal.data() + start, n, 1.0f);
            reference.process(signal.data() + start, n);
            for (const auto& [actual, expected] : { std::pair{ meter.getLevel(), reference.level() },
                                                    std::pair{ meter.getPeakHold(), reference.peakHold() } })
            {
                worstDifference = std::max(worstDifference, std::abs(actual - expected));
                // Decibels are judged only at or above 0.01 (-40 dB), where a ratio of small
                // numbers would blow tiny differences up.
                if (expected >= 0.01f)
                    worstDecibels = std::max(worstDecibels, std::abs(20.0f * std::log10(actual / expected)));
            }
        }
        EXPECT_LT(worstDecibels, 0.3f) << "blocks of " << block;
        EXPECT_LT(worstDifference, 0.0005f) << "blocks of " << block;
    }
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
    // At 1000 Hz and 0.35 s the fall takes 350 samples, so the level is 0.5 after 175. The hold
    // lasts 0.75 s, so after 749 samples it still reads 1. It then releases over 1050 samples and
    // reaches 0.5 after 525 more.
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
    // At gain 2, -0.5 measures 1, which is above the fallen follower, so the follower jumps there.
    // The 0.1 that follows sets a new target, and the first step of the 350-step fall is 0.9 /
    // 350.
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
    // Had the infinity been measured, the hold would read above 0.5; the later 0.25 is lower, so
    // 0.5 stays held.
    EXPECT_EQ(meter.getPeakHold(), 0.5f);
}

TEST(OversamplerBank, HoldsOneOversamplerPerFactorAndFallsBackWithAWarning)
{
    // get takes a count of doubling stages, so stages 0 to 3 give factors 1, 2, 4 and 8.
    OversamplerBank bank(2, 512);
    for (int stages = 0; stages <= 3; ++stages)
        EXPECT_EQ(bank.get(stages)->getOversamplingFactor(), size_t(1) << stages);
    EXPECT_EQ(bank.get(0)->getLatencyInSamples(), 0.0f);
    const float latency8x = bank.get(3)->getLatencyInSamples();
    EXPECT_EQ(latency8x, std::floor(latency8x)) << "whole-sample latency";

    ::testing::internal::CaptureStderr();
    // A stage count of 5, which the bank does not hold, writes the warning to stderr and gets a
    // factor-1 oversampler.
    auto& fallback = bank.get(5);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: using default oversampler for 5\n");
    EXPECT_EQ(fallback->getOversamplingFactor(), 1u);
}
