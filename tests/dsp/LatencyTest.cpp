#include "support/ProcessorHarness.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using signal_analysis::peakIndex;

constexpr double rate = 48000.0;

class Latency : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(Latency, ReportedLatencyIsTheMeasuredDelayAndHostBypassMatchesIt)
{
    const int oversampling = GetParam();
    ProcessorHarness h;
    h.set("Mix", 0.0f);
    h.set("True Peak Clip", 0.0f);
    h.set("Oversampling", static_cast<float>(oversampling));
    h.prepare(rate, 512);
    EXPECT_EQ(h.processor.getLatencySamples(), 2) << "before the first block only the clipper counts";

    const size_t at = 3000;
    const auto out = h.run(ProcessorHarness::impulse(8000, at));
    const int reported = h.processor.getLatencySamples();
    EXPECT_EQ(static_cast<int>(peakIndex(out.left) - at), reported);
    EXPECT_EQ(static_cast<int>(peakIndex(out.right) - at), reported);
    if (oversampling > 0)
        EXPECT_GT(reported, 2);
    else
        EXPECT_EQ(reported, 2);

    // The host bypasses: every channel comes out late by the same amount, exactly.
    const auto bypassed = h.run(ProcessorHarness::impulse(8000, at, 0.25f, -0.5f), nullptr, true);
    for (size_t i = 0; i < bypassed.left.size(); ++i)
    {
        const bool echo = i == at + static_cast<size_t>(reported);
        ASSERT_EQ(bypassed.left[i], echo ? 0.25f : 0.0f) << i;
        ASSERT_EQ(bypassed.right[i], echo ? -0.5f : 0.0f) << i;
    }
}

TEST_P(Latency, OneKilohertzSinePassesWithinAFractionOfADecibel)
{
    const int oversampling = GetParam();
    ProcessorHarness h;
    h.set("Mix", 0.0f);
    h.set("True Peak Clip", 0.0f);
    h.set("Oversampling", static_cast<float>(oversampling));
    h.prepare(rate, 480);
    auto input = ProcessorHarness::silence(48000);
    for (size_t i = 0; i < input.left.size(); ++i)
        input.left[i] = input.right[i] =
            0.5f * std::sin(2.0f * 3.14159265f * 1000.0f * static_cast<float>(i) / 48000.0f);
    const auto out = h.run(input);
    for (const auto* channel : { &out.left, &out.right })
    {
        double inPower = 0.0, outPower = 0.0;
        for (size_t i = 24000; i < 48000; ++i) // whole periods, long after the filters settled
        {
            inPower += input.left[i] * input.left[i];
            outPower += (*channel)[i] * (*channel)[i];
        }
        EXPECT_NEAR(10.0 * std::log10(outPower / inPower), 0.0, 0.05) << "oversampling " << oversampling;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFactor, Latency, ::testing::Values(0, 1, 2, 3));

TEST(LatencyChanges, SwitchingOversamplingReportsTheNewLatencyInThatBlock)
{
    ProcessorHarness h;
    h.prepare(rate, 256);
    h.run(ProcessorHarness::silence(256));
    EXPECT_EQ(h.processor.getLatencySamples(), 2);
    h.set("Oversampling", 3.0f);
    h.run(ProcessorHarness::silence(256));
    const int at8x = h.processor.getLatencySamples();
    EXPECT_GT(at8x, 2);
    h.set("Oversampling", 0.0f);
    h.run(ProcessorHarness::silence(256));
    EXPECT_EQ(h.processor.getLatencySamples(), 2);
}
