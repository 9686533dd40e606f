/*
 * Runs a Hann-windowed 440 Hz burst through the whole processor with mode A on character 3 and its
 * Pitch Shift parameters set, checking that the repeat's energy centre lands at the expected delay
 * and that almost nothing leaves before it. Each case builds a fresh harness, makes mode A
 * transparent, sets shift, mix and free delay with zero feedback, then prepares at 48 kHz before
 * running. The second test plays a tone, switches mode A to another character through half a
 * second of silence, switches back, and requires the output to stay silent.
 */
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
// Output lags input by this many samples; it is added to the earliest allowed arrival and taken
// off the measured output centre.
constexpr int clipperLatency = 2;
// At 48 kHz this is 600 samples, used both as the allowed error of the repeat's time and as how
// early a trace may begin before it.
constexpr double interval = 0.0125;  // the shifter's hop, in seconds
constexpr size_t burstAt = 4800;     // 0.1 s, after the fade-in of the engine's gain stages
// So the burst occupies samples 4800 to 6719, ending at 0.14 s.
constexpr size_t burstLength = 1920; // 40 ms

// A 440 Hz burst under a Hann envelope.
ProcessorHarness::Stereo toneBurst(size_t length)
{
    auto signal = ProcessorHarness::silence(length);
    for (size_t i = 0; i < burstLength; ++i)
    {
        // Rises from 0 to 1 at i = 960 and falls back toward 0, so the burst starts and ends
        // without a step.
        const double envelope = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / burstLength);
        const double x = 0.5 * envelope * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate);
        // Both channels get the same burst; callers make length larger than burstAt + burstLength,
        // as every index here must fit.
        signal.left[burstAt + i] = signal.right[burstAt + i] = static_cast<float>(x);
    }
    return signal;
}

// Energy-weighted mean time, in samples, of samples from..to of both channels.
double energyCentre(const ProcessorHarness::Stereo& s, size_t from, size_t to, double* energy = nullptr)
{
    double weighted = 0.0;
    double total = 0.0;
    // Stops at the signal's end, so a `to` past it just covers what exists.
    for (size_t i = from; i < to && i < s.left.size(); ++i)
    {
        const double e = static_cast<double>(s.left[i]) * s.left[i] + static_cast<double>(s.right[i]) * s.right[i];
        weighted += e * static_cast<double>(i);
        total += e;
    }
    if (energy != nullptr)
        *energy = total;
    // With no energy the result is 0 rather than a division by zero; callers that need to tell the
    // cases apart read *energy.
    return total > 0.0 ? weighted / total : 0.0;
}

struct RepeatCase
{
    float semitones;
    float mix;
    float delayMs;
    // Expected delay of the repeat; equals delayMs / 1000 except where the set delay is below the
    // shifter's own, as in the 10 ms and 50 ms cases that both expect 0.05 s.
    double expectedSeconds;
};
} // namespace

TEST(PitchShiftMode, RepeatArrivesAtTheSetTime)
{
    const RepeatCase cases[] = {
        { 12.0f, 1.0f, 300.0f, 0.3 },
        { 0.0f, 1.0f, 300.0f, 0.3 },
        { -12.0f, 1.0f, 300.0f, 0.3 },
        { 12.0f, 0.5f, 300.0f, 0.3 },
        { 0.0f, 0.5f, 300.0f, 0.3 },
        { -12.0f, 0.5f, 300.0f, 0.3 },
        { 7.0f, 0.5f, 120.0f, 0.12 },
        // Below the shifter's own delay the repeat comes at that delay.
        { 12.0f, 0.5f, 10.0f, 0.05 },
        { 0.0f, 1.0f, 50.0f, 0.05 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.semitones << " semitones, mix " << c.mix << ", " << c.delayMs << " ms");
        ProcessorHarness h;
        h.makeTransparentMode();
        h.set("Mode A Character", 3.0f);
        h.set("Mode A Pitch Shift Semitones", c.semitones);
        h.set("Mode A Pitch Shift Formant", 0.0f);
        h.set("Mode A Pitch Shift Mix", c.mix);
        h.set("Mode A TimeMode", 1.0f);
        h.set("Mode A Free Time", c.delayMs);
        h.set("Mode A Feedback", 0.0f);
        h.prepare(rate, 512);

        // E.g. 0.3 s gives 14400 samples and 0.05 s gives 2400.
        const auto delay = static_cast<size_t>(c.expectedSeconds * rate);
        // Room for burst, repeat and tail: for 0.3 s, 4800 + 14400 + 5760 + 9600 = 34560 samples.
        const size_t length = burstAt + delay + 3 * burstLength + 9600;
        const auto input = toneBurst(length);
        const auto output = h.run(input);

        const double inputCentre = energyCentre(input, 0, length);
        double inputEnergy = 0.0;
        energyCentre(input, 0, length, &inputEnergy);

        // Nothing leaves early: at most a trace before the repeat's own window.
        const auto tolerance = static_cast<size_t>(interval * rate);
        // For 0.3 s: 4800 + 14400 + 2 − 600 = 18602; for the 0.05 s cases 6602.
        const size_t earliest = burstAt + delay + clipperLatency - tolerance;
        double earlyEnergy = 0.0;
        energyCentre(output, 0, earliest, &earlyEnergy);
        EXPECT_LT(earlyEnergy, 0.01 * inputEnergy);

        double repeatEnergy = 0.0;
        // Since the check above leaves almost no energy before the repeat, the centre of the whole
        // output is the repeat's centre, shifted back by the latency.
        const double centre = energyCentre(output, 0, length, &repeatEnergy) - clipperLatency;
        EXPECT_GT(repeatEnergy, 0.1 * inputEnergy);
        // The input centre sits near the middle of the symmetric burst, about 5760, so the
        // difference over the rate is the delay in seconds, allowed one hop either way.
        EXPECT_NEAR((centre - inputCentre) / rate, c.expectedSeconds, interval);
    }
}

TEST(PitchShiftMode, ComingBackIntoUseReplaysNothingOld)
{
    // A tone through the shifter, then another character while the line runs dry, then the shifter again:
    // with nothing in the line, nothing may come out.
    ProcessorHarness h;
    h.makeTransparentMode();
    h.set("Mode A Character", 3.0f);
    h.set("Mode A Pitch Shift Semitones", 5.0f);
    h.set("Mode A Pitch Shift Mix", 0.5f);
    h.set("Mode A TimeMode", 1.0f);
    h.set("Mode A Free Time", 100.0f);
    h.set("Mode A Feedback", 0.0f);
    h.prepare(rate, 512);

    auto tone = ProcessorHarness::silence(24000);
    for (size_t i = 0; i < tone.left.size(); ++i)
        tone.left[i] = tone.right[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / rate));
    const auto played = h.run(tone);
    // Makes sure the shifter produced sound at all, so the silence check at the end cannot pass
    // trivially.
    ASSERT_GT(std::abs(played.left[20000]), 0.0f);

    h.set("Mode A Character", 5.0f);
    // 24000 samples is 0.5 s, five times the 100 ms delay, with zero feedback.
    h.run(ProcessorHarness::silence(24000));
    h.set("Mode A Character", 3.0f);
    const auto after = h.run(ProcessorHarness::silence(24000));
    for (size_t i = 0; i < after.left.size(); ++i)
    {
        // 1e-5 allows only rounding residue; a replay of the 0.5-amplitude tone would far exceed
        // it.
        ASSERT_NEAR(after.left[i], 0.0f, 1e-5f) << "sample " << i;
        ASSERT_NEAR(after.right[i], 0.0f, 1e-5f) << "sample " << i;
    }
}
