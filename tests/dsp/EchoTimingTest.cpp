/*
 * Drives the whole processor through ProcessorHarness with one transparent mode, sends an impulse
 * in at 48 kHz and checks where its echoes land and how loud they are. The parameterised cases
 * cover free and tempo-synced times, with and without a host tempo. The placement tests cover
 * ping-pong alternation, balance and ping pan, and the delay type that passes audio straight
 * through. Every expected position adds the clipper's two samples of latency, which the first test
 * also asserts against the processor.
 */
#include "support/ProcessorHarness.h"
#include "support/SignalAnalysis.h"

#include "dsp/EngineParameters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using signal_analysis::peakIndex;

constexpr double rate = 48000.0;
constexpr size_t impulseAt = 2000; // after the 10 ms fade-in of the engine's gain stages
// Every echo is looked for this many samples later than the delay alone would put it; the timing
// test asserts that the processor reports the same latency.
constexpr int clipperLatency = 2;

// One timing case: the four mode parameters as the harness sets them, the host tempo (none when
// absent), and the delay the echo must show, in seconds.
struct EchoCase
{
    const char* name;
    float timeMode; // 0 sync, 1 free
    float freeTimeMs;
    float noteValue;
    float noteModifier;
    std::optional<double> hostBpm;
    double expectedSeconds;
};

class EchoTiming : public ::testing::TestWithParam<EchoCase>
{
};
} // namespace

TEST_P(EchoTiming, ImpulseComesBackAtTheSetTimeAndDecaysByTheFeedback)
{
    const auto& c = GetParam();
    ProcessorHarness h;
    h.makeTransparentMode();
    h.set("Mode A TimeMode", c.timeMode);
    h.set("Mode A Free Time", c.freeTimeMs);
    h.set("Mode A Note Value", c.noteValue);
    h.set("Mode A Note Modifier", c.noteModifier);
    h.set("Mode A Feedback", 0.5f);
    // In free mode the host tempo is ignored: free37ms sets 90 bpm and still expects 37.5 ms.
    h.playHead.bpm = c.hostBpm;
    h.prepare(rate, 512);

    // For example, quarterAtHostTempo gives 60 / 90 s × 48000 = 32000 samples.
    const auto delaySamples = static_cast<size_t>(std::lround(c.expectedSeconds * rate));
    // Room for three repeats plus the ±20-sample search window around the last one.
    const size_t length = impulseAt + 3 * delaySamples + 1000;
    const auto out = h.run(ProcessorHarness::impulse(length, impulseAt));
    ASSERT_EQ(h.processor.getLatencySamples(), clipperLatency);

    // Nothing before the first echo: Mix 1 takes the dry signal out.
    for (size_t i = 0; i < impulseAt + delaySamples; ++i)
        ASSERT_NEAR(out.left[i], 0.0f, 1e-4f) << "sample " << i;

    float expected = 1.0f;
    for (size_t repeat = 1; repeat <= 3; ++repeat)
    {
        // peakIndex searches ±20 samples, so a peak off by even one sample fails. The level
        // tolerance widens by 0.003 per repeat because small errors compound through the feedback.
        const size_t at = impulseAt + repeat * delaySamples + clipperLatency;
        EXPECT_EQ(peakIndex(out.left, at - 20, at + 20), at) << "repeat " << repeat;
        EXPECT_EQ(peakIndex(out.right, at - 20, at + 20), at) << "repeat " << repeat;
        EXPECT_NEAR(out.left[at], expected, 0.003f * repeat) << "repeat " << repeat;
        EXPECT_NEAR(out.right[at], expected, 0.003f * repeat) << "repeat " << repeat;
        // Feedback 0.5 halves each repeat: 1, 0.5, 0.25.
        expected *= 0.5f;
    }
}

INSTANTIATE_TEST_SUITE_P(
    FreeAndSynced, EchoTiming,
    ::testing::Values(EchoCase{ "free250ms", 1.0f, 250.0f, 2.0f, 0.0f, std::nullopt, 0.25 },
                      EchoCase{ "free37ms", 1.0f, 37.5f, 2.0f, 0.0f, 90.0, 0.0375 },
                      EchoCase{ "quarterAtHostTempo", 0.0f, 375.0f, 2.0f, 0.0f, 90.0, 60.0 / 90.0 },
                      EchoCase{ "eighthTripletAtHostTempo", 0.0f, 375.0f, 3.0f, 1.0f, 125.0, 0.16 },
                      EchoCase{ "dottedQuarterAtHostTempo", 0.0f, 375.0f, 2.0f, 2.0f, 100.0, 0.6 * 1.5 },
                      EchoCase{ "quarterWithoutTempo", 0.0f, 375.0f, 2.0f, 0.0f, std::nullopt, 0.5 },
                      EchoCase{ "eighthTripletWithoutTempo", 0.0f, 375.0f, 3.0f, 1.0f, std::nullopt, 1.0 / 6.0 },
                      EchoCase{ "dottedQuarterWithoutTempo", 0.0f, 375.0f, 2.0f, 2.0f, std::nullopt, 0.75 }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(EchoPlacement, PingPongAlternatesSidesStartingLeft)
{
    ProcessorHarness h;
    h.makeTransparentMode();
    h.set("Mode A Delay Type", 1.0f);
    h.set("Mode A TimeMode", 1.0f);
    h.set("Mode A Free Time", 100.0f);
    h.set("Mode A Feedback", 0.8f);
    h.prepare(rate, 256);
    // 100 ms at 48 kHz.
    const size_t d = 4800;
    const auto out = h.run(ProcessorHarness::impulse(impulseAt + 4 * d + 100, impulseAt, 1.0f, 1.0f));

    float expected = 1.0f; // the mono sum (1 + 1) / 2 enters the line
    for (size_t repeat = 1; repeat <= 4; ++repeat)
    {
        const size_t at = impulseAt + repeat * d + clipperLatency;
        // Odd repeats land on the left and even ones on the right, with the other side silent each
        // time; feedback 0.8 scales each repeat.
        const bool left = repeat % 2 == 1;
        EXPECT_NEAR((left ? out.left : out.right)[at], expected, 0.01f) << "repeat " << repeat;
        EXPECT_NEAR((left ? out.right : out.left)[at], 0.0f, 1e-4f) << "repeat " << repeat;
        expected *= 0.8f;
    }
}

TEST(EchoPlacement, BalanceAndPansPlaceTheEcho)
{
    struct Case
    {
        float delayType, balance, pingPan;
        float left, right;
    };
    // About 0.7071, the level each side is expected to get when the ping pan is centred.
    const float half = std::cos(0.7853982f);
    // With the plain type (0), balance -1 puts the echo of both channels on the left, giving 2;
    // balance 1 puts it all on the right, and 0.5 gives 0.5 and 1.5. Ping-pong (type 1) splits its
    // single echo by the ping pan: centred gives half to each side, and 1 puts it all on the
    // right.
    for (const auto& c : { Case{ 0.0f, -1.0f, -1.0f, 2.0f, 0.0f }, Case{ 0.0f, 1.0f, -1.0f, 0.0f, 2.0f },
                           Case{ 0.0f, 0.5f, -1.0f, 0.5f, 1.5f }, Case{ 1.0f, 0.0f, 0.0f, half, half },
                           Case{ 1.0f, 0.0f, 1.0f, 0.0f, 1.0f } })
    {
        ProcessorHarness h;
        h.makeTransparentMode();
        h.set("Mode A Delay Type", c.delayType);
        h.set("Mode A Balance", c.balance);
        h.set("Mode A Ping Pan", c.pingPan);
        h.set("Mode A TimeMode", 1.0f);
        h.set("Mode A Free Time", 50.0f);
        h.set("Mode A Feedback", 0.0f);
        h.prepare(rate, 512);
        const auto out = h.run(ProcessorHarness::impulse(impulseAt + 5000, impulseAt));
        // 2400 samples is the 50 ms free time; with feedback 0 this is the only echo.
        const size_t at = impulseAt + 2400 + clipperLatency;
        EXPECT_NEAR(out.left[at], c.left, 1e-3f) << "type " << c.delayType << " balance " << c.balance;
        EXPECT_NEAR(out.right[at], c.right, 1e-3f) << "type " << c.delayType << " balance " << c.balance;
    }
}

TEST(EchoPlacement, NoneDelayTypePassesWithoutDelay)
{
    ProcessorHarness h;
    h.makeTransparentMode();
    h.set("Mode A Delay Type", 2.0f);
    // Even with feedback at 1, the output must equal the input.
    h.set("Mode A Feedback", 1.0f);
    h.prepare(rate, 512);
    juce::Random random(7);
    auto input = ProcessorHarness::silence(20000);
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        input.left[i] = random.nextFloat() * 2.0f - 1.0f;
        input.right[i] = random.nextFloat() * 2.0f - 1.0f;
    }
    const auto out = h.run(input);
    // Starts at sample 1000, past a 10 ms fade-in (480 samples at 48 kHz), and compares each input
    // sample exactly with the output two samples later.
    for (size_t i = 1000; i + clipperLatency < input.left.size(); ++i)
    {
        ASSERT_FLOAT_EQ(out.left[i + clipperLatency], input.left[i]) << i;
        ASSERT_FLOAT_EQ(out.right[i + clipperLatency], input.right[i]) << i;
    }
}
