/*
 * Runs each character inside a full voice mode through VoiceRunner and compares it with a
 * standalone unit of the same type: with no feedback, the mode's output must equal the unit's
 * output when the unit is fed the input delayed by the mode's time less the unit's latency.
 * Further tests check that flutter keeps the echo at its set time, that deselecting chorus fades
 * its wet part out smoothly, and that feedback above one grows to the line's ceiling and stays
 * finite with every character. inModeCases pairs each character's settings with a factory for the
 * matching standalone unit, so both sides get identical values.
 */
#include "support/CharacterTestSupport.h"
#include "support/VoiceRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace charactertest;

namespace
{
constexpr double rate = 48000.0;
// This and delaySamples must stay in step: 0.0625 × 48000 = 3000.
constexpr float delaySeconds = 0.0625f; // 3000 samples at 48 kHz
constexpr size_t delaySamples = 3000;

using FrameFunction = std::function<void(float*)>;

// A unit of its own, prepared like the voice's and given the same values.
template <typename Unit, typename Setter>
FrameFunction standalone(Setter&& set)
{
    // A shared_ptr lets the copyable std::function own the unit.
    auto unit = std::make_shared<Unit>();
    // A block size of 256 and two channels; the values are set only after prepare.
    unit->prepare(rate, 256, 2);
    set(*unit);
    return [unit](float* frame)
    {
        // Calls the member processFrame when the type has one, otherwise the free processFrame
        // overload that takes the unit.
        if constexpr (requires { unit->processFrame(frame); })
            unit->processFrame(frame);
        else
            processFrame(*unit, frame);
    };
}

struct InModeCase
{
    const char* name;
    // The character id written into the voice's parameters.
    uint8_t character;
    // Writes this character's values into the runner's parameters.
    std::function<void(CharacterValues&)> configure;
    // Gets the runner's values after configure, so any field that configure leaves alone has the
    // same default on both sides.
    std::function<FrameFunction(const CharacterValues&)> makeUnit;
    // Samples by which the unit delays its output, taken off the line delay; nonzero only for
    // flutter, 144 at 48 kHz.
    size_t latency;
};

std::vector<InModeCase> inModeCases()
{
    return {
        { "tube", CharacterType::tube,
          [](CharacterValues& v) { v.tubeInput = 0.8f, v.tubeDrive = 0.7f, v.tubeMix = 0.9f; },
          [](const CharacterValues& v)
          { return standalone<TubeCharacter>([&](auto& u) { u.setParameters(v.tubeInput, v.tubeDrive, v.tubeMix); }); },
          0 },
        { "bbd", CharacterType::bbd, [](CharacterValues& v) { v.bbdTone = 0.4f, v.bbdNoise = 0.5f, v.bbdMix = 0.8f; },
          [](const CharacterValues& v)
          { return standalone<BBDCharacter>([&](auto& u) { u.setParameters(v.bbdTone, v.bbdNoise, v.bbdMix); }); },
          0 },
        { "saturation", CharacterType::saturation,
          [](CharacterValues& v) { v.saturation = 3.0f, v.saturationBias = 0.3f, v.saturationMix = 1.0f; },
          [](const CharacterValues& v)
          {
              return standalone<SaturatedCharacter>(
                  [&](auto& u) { u.setParameters(v.saturation, v.saturationBias, v.saturationMix); });
          },
          0 },
        { "frequencyShift", CharacterType::frequencyShift,
          [](CharacterValues& v)
          { v.frequencyShift = 120.0f, v.frequencyShiftSpread = 0.5f, v.frequencyShiftMix = 0.7f; },
          [](const CharacterValues& v)
          {
              return standalone<StereoFrequencyShifter>(
                  [&](auto& u) { u.setParameters(v.frequencyShift, v.frequencyShiftSpread, v.frequencyShiftMix); });
          },
          0 },
        { "bitcrusher", CharacterType::bitcrusher,
          [](CharacterValues& v) { v.bitcrusherAmount = 0.1f, v.bitcrusherSkew = 0.4f, v.bitcrusherMix = 1.0f; },
          [](const CharacterValues& v)
          {
              return standalone<BitcrusherCharacter>(
                  [&](auto& u) { u.setParameters(v.bitcrusherAmount, v.bitcrusherSkew, v.bitcrusherMix); });
          },
          0 },
        { "disperser", CharacterType::disperser,
          [](CharacterValues& v) { v.disperserFrequency = 900.0f, v.disperserQ = 1.2f, v.disperserAmount = 20.0f; },
          [](const CharacterValues& v)
          {
              return standalone<DisperserCharacter>(
                  [&](auto& u)
                  { u.setParameters(v.disperserFrequency, v.disperserQ, v.disperserAmount, v.disperserMix); });
          },
          0 },
        { "flanger", CharacterType::flanger,
          [](CharacterValues& v) { v.flangerRate = 1.3f, v.flangerDepth = 5.0f, v.flangerMix = 1.0f; },
          [](const CharacterValues& v)
          {
              return standalone<FlangerCharacter>([&](auto& u)
                                                  { u.setParameters(v.flangerRate, v.flangerDepth, v.flangerMix); });
          },
          0 },
        { "chorus", CharacterType::chorus,
          [](CharacterValues& v) { v.chorusRate = 0.9f, v.chorusDepth = 2.5f, v.chorusMix = 0.6f; },
          [](const CharacterValues& v) {
              return standalone<ChorusCharacter>([&](auto& u)
                                                 { u.setParameters(v.chorusRate, v.chorusDepth, v.chorusMix); });
          },
          0 },
        { "flutter", CharacterType::flutter,
          [](CharacterValues& v) { v.flutterRate = 4.0f, v.flutterDepth = 0.01f, v.flutterMix = 1.0f; },
          [](const CharacterValues& v)
          {
              return standalone<FlutterCharacter>([&](auto& u)
                                                  { u.setParameters(v.flutterRate, v.flutterDepth, v.flutterMix); });
          },
          144 },
    };
}

Signal testSignal(size_t length, unsigned seed, double frequency)
{
    // A 0.4 sine with noise in [−0.2, 0.2] added only in every third 2000-sample block (2000–3999,
    // 8000–9999, …), so each unit sees both a steady tone and a broadband part, with a peak of at
    // most 0.6.
    auto result = sine(frequency, rate, length, 0.4);
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-0.2f, 0.2f);
    for (size_t i = 0; i < length; ++i)
        if ((i / 2000) % 3 == 1)
            result[i] += uniform(generator);
    return result;
}
} // namespace

TEST(CharacterInMode, EachCharacterPlaysTheDelayedSignalThroughItsUnit)
{
    for (const auto& c : inModeCases())
    {
        SCOPED_TRACE(c.name);
        VoiceRunner runner(rate);
        // The third argument is the feedback, 0 here, so only one pass through the line reaches
        // the output.
        runner.parameters = VoiceRunner::plainParameters(c.character, delaySeconds, 0.0f);
        c.configure(runner.parameters.characterValues);
        const size_t length = 24000;
        // Different seeds and frequencies on the two sides, so a channel swap would show up as a
        // difference.
        const auto left = testSignal(length, 1, 330.0), right = testSignal(length, 2, 510.0);
        Signal outLeft, outRight;
        runner.run(left, right, outLeft, outRight);

        // The same unit alone, fed the input as the voice's line hands it over: delayed by the mode's time less the
        // character's latency.
        auto unit = c.makeUnit(runner.parameters.characterValues);
        double difference = 0.0, level = 0.0;
        for (size_t i = 0; i < length; ++i)
        {
            // For flutter this is 3000 − 144 = 2856 samples; for the others it is the full 3000.
            const auto lineDelay = delaySamples - c.latency;
            float frame[2] = { i >= lineDelay ? left[i - lineDelay] : 0.0f,
                               i >= lineDelay ? right[i - lineDelay] : 0.0f };
            unit(frame);
            // Keeps the worst difference across both channels over the whole run.
            difference = std::max({ difference, std::abs(static_cast<double>(frame[0]) - outLeft[i]),
                                    std::abs(static_cast<double>(frame[1]) - outRight[i]) });
            level = std::max(level, std::abs(static_cast<double>(outLeft[i])));
        }
        EXPECT_LT(difference, 1e-4);
        // The level check stops the test from passing when both outputs are silent.
        EXPECT_GT(level, 0.1);
    }
}

TEST(CharacterInMode, FlutterKeepsTheEchoAtItsSetTime)
{
    // Held still (depth 0) the echo comes at the set time, to within the part of the base delay that is not a whole
    // sample; swinging, it comes there on average, to within a few percent of the base delay.
    struct Case
    {
        double rate;
        float depth;
        double tolerance;
    };
    // At 44.1 kHz and depth 0 the tolerance is half a sample; at 48 and 96 kHz it is 0.05; the
    // swinging cases allow 4 % of 144 and 288 samples, that is 5.76 and 11.52.
    for (const auto& c : { Case{ 44100.0, 0.0f, 0.5 }, Case{ 48000.0, 0.0f, 0.05 }, Case{ 96000.0, 0.0f, 0.05 },
                           Case{ 48000.0, 0.02f, 0.04 * 144.0 }, Case{ 96000.0, 0.01f, 0.04 * 288.0 } })
    {
        SCOPED_TRACE(testing::Message() << c.rate << " depth " << c.depth);
        VoiceRunner runner(c.rate);
        runner.parameters = VoiceRunner::plainParameters(CharacterType::flutter, 0.1f, 0.0f);
        runner.parameters.characterValues.flutterDepth = c.depth;
        runner.parameters.characterValues.flutterRate = 3.0f;
        runner.parameters.characterValues.flutterMix = 1.0f;

        // One impulse every 0.1503 s, at ever other phases of the flutter; each comes back once (no feedback).
        const auto spacing = static_cast<size_t>(0.1503 * c.rate);
        const auto length = spacing * 60;
        Signal input(length, 0.0f);
        for (size_t at = spacing; at < length; at += spacing)
            input[at] = 1.0f;
        Signal outLeft, outRight;
        // The same input goes to both channels; only the left output is analysed.
        runner.run(input, input, outLeft, outRight);

        const auto delays = echoDelays(outLeft, spacing, spacing, 0.0);
        // At least 30 echoes must be found for the average to mean anything.
        ASSERT_GE(delays.size(), 30u);
        double sum = 0.0;
        for (const auto d : delays)
            sum += d;
        // The mean delay is compared with 0.1 s in samples, 4800 at 48 kHz.
        EXPECT_NEAR(sum / static_cast<double>(delays.size()), 0.1 * c.rate, c.tolerance);
        if (c.depth == 0.0f)
        {
            for (const auto d : delays)
                EXPECT_NEAR(d, 0.1 * c.rate, c.tolerance);
        }
    }
}

TEST(CharacterInMode, ChorusFadesItsWetPartWhenDeselected)
{
    // Chorus selected, then tube at drive 0 / input 0 (silent) : the chorus keeps running through the crossfade with
    // its own mix gliding to 0, so the mode's output falls smoothly to nothing.
    VoiceRunner runner(rate);
    // Feedback 0, so the output is the single pass through the chorus.
    runner.parameters = VoiceRunner::plainParameters(CharacterType::chorus, delaySeconds, 0.0f);
    runner.parameters.characterValues.chorusMix = 1.0f;
    runner.parameters.characterValues.chorusDepth = 1.0f;
    // With its input at 0 the tube gives nothing after the switch, so all that is left is the
    // fading chorus.
    runner.parameters.characterValues.tubeInput = 0.0f;
    const auto input = sine(440.0, rate, 48000, 0.5);
    Signal outLeft, outRight;
    runner.run(input, input, outLeft, outRight,
               [&](size_t start)
               {
                   // The callback runs at each block start; the switch takes effect at the block
                   // starting at sample 24064, about 0.5 s in.
                   if (start == 24064)
                       runner.parameters.character = CharacterType::tube;
               });
    // Before the switch the chorus at full mix carries the 0.5 sine at nearly its full level.
    EXPECT_GT(peak(outLeft, 20000, 4000), 0.45);
    double largestStep = 0.0;
    for (size_t i = 24064; i < 25500; ++i)
        largestStep = std::max(largestStep, std::abs(static_cast<double>(outLeft[i]) - outLeft[i - 1]));
    // The steepest per-sample step of a 0.5-amplitude 440 Hz sine is 2π·440/48000·0.5 ≈ 0.0288, so
    // with 5 % slack, about 0.0302, the fade must add no step larger than the sine's own.
    EXPECT_LT(largestStep, 2.0 * 3.1416 * 440.0 / rate * 0.5 * 1.05);
    // From sample 26000 to the end, about 40 ms after the switch, the output must be below 1e-6.
    EXPECT_LT(peak(outLeft, 26000, 22000), 1e-6);
}

TEST(CharacterInMode, FeedbackAboveOneGrowsToTheLineCeilingAndStaysFinite)
{
    for (const auto& c : inModeCases())
    {
        SCOPED_TRACE(c.name);
        VoiceRunner runner(rate);
        // A 0.05 s time (2400 samples) and feedback of 1.1.
        runner.parameters = VoiceRunner::plainParameters(c.character, 0.05f, 1.1f);
        c.configure(runner.parameters.characterValues);
        const auto length = static_cast<size_t>(rate * 8.0);
        // A single impulse at sample 100.
        auto input = impulse(length, 100);
        Signal outLeft, outRight;
        runner.run(input, input, outLeft, outRight);
        // Every sample must be finite on both channels; the peak bound below is 4 × 7.943282 ≈
        // 31.8, where 7.943282 = 10^(18/20) is the +18 dB line ceiling.
        for (size_t i = 0; i < length; ++i)
            ASSERT_TRUE(std::isfinite(outLeft[i]) && std::isfinite(outRight[i])) << i;
        // The line holds +18 dBFS at most; each character can lift that only by its own gain.
        EXPECT_LT(peak(outLeft, 0, length), 4.0 * 7.943282);
    }

    // With a character that leaves the signal as it is, the repeats grow by the feedback until the ceiling.
    VoiceRunner runner(rate);
    runner.parameters = VoiceRunner::plainParameters(CharacterType::bitcrusher, 0.05f, 1.1f);
    // A bitcrusher at mix 0 passes its input unchanged, so only the feedback shapes the repeats.
    runner.parameters.characterValues.bitcrusherMix = 0.0f;
    const auto length = static_cast<size_t>(rate * 4.0);
    // A silent buffer whose first 2400 samples, exactly one delay time, hold a 0.2 sine at 1 kHz.
    auto input = sine(1000.0, rate, length, 0.0);
    for (size_t i = 0; i < 2400; ++i)
        input[i] = static_cast<float>(0.2 * std::sin(2.0 * 3.14159265358979 * 1000.0 * static_cast<double>(i) / rate));
    Signal outLeft, outRight;
    runner.run(input, input, outLeft, outRight);
    // Each window starts 200 samples into one of the first three echoes (2400–4799, 4800–7199,
    // 7200–9599) and stays inside it.
    const auto first = rms(outLeft, 2600, 2000);
    const auto second = rms(outLeft, 5000, 2000);
    const auto third = rms(outLeft, 7400, 2000);
    // The first echo comes back at unity: the RMS of a 0.2 sine is 0.2/√2 ≈ 0.1414.
    EXPECT_NEAR(first, 0.2 / std::sqrt(2.0), 0.002);
    EXPECT_NEAR(second / first, 1.1, 0.005);
    EXPECT_NEAR(third / second, 1.1, 0.005);
    // Growing by 1.1 per 50 ms repeat from 0.2, the level reaches 7.943 after about
    // ln(39.7)/ln(1.1) ≈ 39 repeats, under 2 s, so the last second sits at the ceiling.
    EXPECT_NEAR(peak(outLeft, length - 48000, 48000), 7.943282, 0.01);
}
