#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr size_t impulseAt = 2000;
constexpr size_t echoSamples = 2400; // 50 ms
constexpr size_t lag = 2;            // the clipper's look-ahead

ProcessorHarness::Stereo noise(size_t n, int seed, float level = 0.5f)
{
    juce::Random random(seed);
    auto s = ProcessorHarness::silence(n);
    for (size_t i = 0; i < n; ++i)
    {
        s.left[i] = (random.nextFloat() * 2.0f - 1.0f) * level;
        s.right[i] = (random.nextFloat() * 2.0f - 1.0f) * level;
    }
    return s;
}

// Mode A transparent with a 50 ms echo and no feedback; B and C muted.
void echoSetup(ProcessorHarness& h)
{
    h.makeTransparentMode();
    h.set("Mode A TimeMode", 1.0f);
    h.set("Mode A Free Time", 50.0f);
    h.set("Mode A Feedback", 0.0f);
}
} // namespace

TEST(EngineStages, MixGainAndPhaseScaleTheDryAndWetParts)
{
    struct Case
    {
        const char* name;
        float mix, outGainDb, inGainDb, phase;
        float dry, wet; // expected at the impulse and at its echo (left channel)
    };
    const float plus6 = std::pow(10.0f, 6.0f / 20.0f);
    const float minus6 = std::pow(10.0f, -6.0f / 20.0f);
    for (const auto& c :
         { Case{ "mixOne", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }, Case{ "mixZero", 0.0f, 12.0f, 0.0f, 0.0f, 1.0f, 0.0f },
           Case{ "mixQuarter", 0.25f, 0.0f, 0.0f, 0.0f, 0.75f, 0.25f },
           Case{ "outputGainActsOnTheModesOnly", 0.5f, 6.0f, 0.0f, 0.0f, 0.5f, 0.5f * plus6 },
           Case{ "inputGainActsOnModesAndDry", 0.5f, 0.0f, -6.0f, 0.0f, 0.5f * minus6, 0.5f * minus6 },
           Case{ "prePhaseFlipsTheModesOnly", 0.5f, 0.0f, 0.0f, 1.0f, 0.5f, -0.5f },
           Case{ "postPhaseFlipsEverything", 0.5f, 0.0f, 0.0f, 2.0f, -0.5f, -0.5f } })
    {
        ProcessorHarness h;
        echoSetup(h);
        h.set("Mix", c.mix);
        h.set("OutGain", c.outGainDb);
        h.set("InGain", c.inGainDb);
        h.set("Phase", c.phase);
        h.prepare(rate, 512);
        const auto out = h.run(ProcessorHarness::impulse(impulseAt + echoSamples + 1000, impulseAt, 1.0f, 0.0f));
        EXPECT_NEAR(out.left[impulseAt + lag], c.dry, 1e-4f) << c.name;
        EXPECT_NEAR(out.left[impulseAt + echoSamples + lag], c.wet, 1e-3f) << c.name;
        EXPECT_NEAR(out.right[impulseAt + lag], 0.0f, 1e-6f) << c.name;
    }
}

TEST(EngineStages, DiffSubtractsTheModesFromTheDrySignal)
{
    // A transparent mode without delay gives back its input, so the difference nulls.
    ProcessorHarness h;
    h.makeTransparentMode();
    h.set("Mode A Delay Type", 2.0f);
    h.set("Diff", 1.0f);
    h.prepare(rate, 512);
    const auto input = noise(48000, 11);
    const auto out = h.run(input);
    for (size_t i = 1000; i < input.left.size(); ++i)
    {
        ASSERT_NEAR(out.left[i], 0.0f, 1e-6f) << i;
        ASSERT_NEAR(out.right[i], 0.0f, 1e-6f) << i;
    }

    // With a delay: out = dry - mix x modes.
    ProcessorHarness d;
    echoSetup(d);
    d.set("Diff", 1.0f);
    d.set("Mix", 0.5f);
    d.prepare(rate, 512);
    const auto echo = d.run(ProcessorHarness::impulse(impulseAt + echoSamples + 1000, impulseAt));
    EXPECT_NEAR(echo.left[impulseAt + lag], 1.0f, 1e-5f);
    EXPECT_NEAR(echo.left[impulseAt + echoSamples + lag], -0.5f, 1e-4f);
}

TEST(EngineStages, BypassGivesTheInputBitExactWhateverTheGains)
{
    ProcessorHarness h;
    echoSetup(h);
    h.set("Bypass", 1.0f);
    h.set("InGain", -12.0f);
    h.set("OutGain", 12.0f);
    h.set("Mix", 0.3f);
    h.set("Phase", 2.0f);
    h.set("Diff", 1.0f);
    h.set("Processing Mode", 0.0f);
    h.prepare(rate, 333);
    const auto input = noise(30000, 12, 1.5f);
    const auto out = h.run(input);
    for (size_t i = 0; i + lag < input.left.size(); ++i)
    {
        ASSERT_EQ(out.left[i + lag], input.left[i]) << i;
        ASSERT_EQ(out.right[i + lag], input.right[i]) << i;
    }
}

TEST(EngineStages, ChannelBypassPassesOneChannelUntouched)
{
    // Left/right: channel A is the left input exactly, the right channel carries the echo.
    {
        ProcessorHarness h;
        echoSetup(h);
        h.set("Bypass ChA", 1.0f);
        h.set("InGain", 6.0f);
        h.prepare(rate, 512);
        const auto input = noise(20000, 13);
        const auto out = h.run(input);
        for (size_t i = 0; i + lag < input.left.size(); ++i)
            ASSERT_EQ(out.left[i + lag], input.left[i]) << i;
        const float gain = std::pow(10.0f, 6.0f / 20.0f);
        for (size_t i = 1000; i + echoSamples + lag < input.right.size(); ++i)
            ASSERT_NEAR(out.right[i + echoSamples + lag], gain * input.right[i], 5e-4f) << i;
    }
    // Mid/side: channel A is the mid signal unprocessed, channel B (side) is echoed.
    {
        ProcessorHarness h;
        echoSetup(h);
        h.set("Processing Mode", 1.0f);
        h.set("Bypass ChA", 1.0f);
        h.prepare(rate, 512);
        const auto out = h.run(ProcessorHarness::impulse(impulseAt + echoSamples + 1000, impulseAt, 1.0f, 0.0f));
        // mid = side = 0.5: at once L = 0.5, R = 0.5 (the mid alone); at the echo L = 0.5, R = -0.5.
        EXPECT_NEAR(out.left[impulseAt + lag], 0.5f, 1e-6f);
        EXPECT_NEAR(out.right[impulseAt + lag], 0.5f, 1e-6f);
        EXPECT_NEAR(out.left[impulseAt + echoSamples + lag], 0.5f, 1e-3f);
        EXPECT_NEAR(out.right[impulseAt + echoSamples + lag], -0.5f, 1e-3f);
    }
    // Channel B under left/right.
    {
        ProcessorHarness h;
        echoSetup(h);
        h.set("Bypass ChB", 1.0f);
        h.prepare(rate, 512);
        const auto out = h.run(ProcessorHarness::impulse(impulseAt + echoSamples + 1000, impulseAt, 0.0f, 1.0f));
        EXPECT_EQ(out.right[impulseAt + lag], 1.0f);
        EXPECT_NEAR(out.right[impulseAt + echoSamples + lag], 0.0f, 1e-6f);
    }
}

TEST(EngineStages, SoloSilencesTheOtherModesAndMuteKeepsTheTailRunning)
{
    // Three transparent modes with different echo times.
    ProcessorHarness h;
    const char* letters[] = { "A", "B", "C" };
    const float times[] = { 50.0f, 60.0f, 70.0f };
    for (int m = 0; m < 3; ++m)
    {
        h.makeTransparentMode(letters[m]);
        h.set(std::string("Mode ") + letters[m] + " TimeMode", 1.0f);
        h.set(std::string("Mode ") + letters[m] + " Free Time", times[m]);
        h.set(std::string("Mode ") + letters[m] + " Feedback", 0.9f);
    }
    for (const char* letter : letters)
        h.set(std::string("Mode ") + letter + " Mute", 0.0f);
    h.set("Mode B Solo", 1.0f);
    h.prepare(rate, 512);
    auto out = h.run(ProcessorHarness::impulse(8000, impulseAt));
    EXPECT_NEAR(out.left[impulseAt + 2400 + lag], 0.0f, 1e-6f) << "A silent while B is soloed";
    EXPECT_NEAR(out.left[impulseAt + 2880 + lag], 1.0f, 1e-3f) << "B heard";
    EXPECT_NEAR(out.left[impulseAt + 3360 + lag], 0.0f, 1e-6f) << "C silent while B is soloed";
    EXPECT_EQ(h.processor.getDelayEngine().getMode(0).getGain(), 0.0f);
    EXPECT_EQ(h.processor.getDelayEngine().getMode(1).getGain(), 1.0f);

    // Mute B while its repeats go on; unmuted later, its tail is back, 0.9 per repeat.
    h.set("Mode B Solo", 0.0f);
    h.set("Mode B Mute", 1.0f);
    h.set("Mode A Mute", 1.0f);
    h.set("Mode C Mute", 1.0f);
    out = h.run(ProcessorHarness::silence(2880 * 3));
    for (size_t i = 600; i < out.left.size(); ++i) // after the 10 ms gain ramp
        ASSERT_NEAR(out.left[i], 0.0f, 1e-6f) << i;
    h.set("Mode B Mute", 0.0f);
    // The block so far ran 8000 + 8640 samples; B's repeats fall on impulseAt + k x 2880.
    const size_t done = 8000 + 2880 * 3;
    out = h.run(ProcessorHarness::silence(2880 * 2));
    const size_t repeat = 6; // impulseAt + 6 x 2880 = 19280, inside this run
    const size_t at = impulseAt + repeat * 2880 + lag - done;
    EXPECT_NEAR(out.left[at], std::pow(0.9f, static_cast<float>(repeat - 1)), 0.02f);
}
