// A silenced mode skips its pan and gain, and a voice whose input and loop have gone quiet rests instead of working.
// Each run goes through two engines fed the same blocks and parameters, one skipping and one doing all the work, and
// compares them sample by sample: a silenced mode's loop keeps running (un-muted, its tail is back exactly), and a
// voice back from rest plays on as if it had worked through the silence, within what the quiet level allows.

#include "dsp/DelayEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// A tone and a hash-made noise, different in the two channels.
float noiseSample(uint64_t i, int channel)
{
    auto x = static_cast<uint32_t>(i) * 2654435761u + 977u * static_cast<uint32_t>(channel);
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    const auto tone = 0.3 * std::sin(static_cast<double>(i) * (channel == 0 ? 0.031 : 0.047));
    return static_cast<float>(tone) + 0.4f * (static_cast<float>(x & 0xffffu) / 65535.0f - 0.5f);
}

// Three modes with short delays and repeats that die away within a few seconds.
DelayEngineParameters parametersAt(double rate, std::array<uint8_t, 3> characters)
{
    DelayEngineParameters p;
    p.sampleRate = static_cast<float>(rate);
    p.mix = 0.7f;
    const uint8_t types[] = { DelayType::simple, DelayType::pingPong, DelayType::none };
    const uint8_t slopes[] = { SlopeType::db12, SlopeType::db24, SlopeType::wide };
    const float delays[] = { 0.023f, 0.031f, 0.017f };
    for (size_t m = 0; m < 3; ++m)
    {
        auto& mode = p.modes[m];
        mode.delayType = types[m];
        mode.slope = slopes[m];
        mode.frequency = 600.0f * static_cast<float>(m + 1);
        mode.q = 1.5f;
        mode.delayTime = delays[m];
        mode.feedback = 0.3f;
        mode.character = characters[m];
        mode.balance = 0.2f;
        mode.pingPan = -0.5f;
        mode.pongPan = 0.6f;
    }
    return p;
}

struct Comparison
{
    float largestDifference = 0.0f;
    size_t valueMismatches = 0; // samples whose values differ at all (+0 and -0 count as the same)
    std::array<bool, 3> rested{};
    std::array<bool, 3> restingAtEnd{};
};

// Runs `blocks` blocks through a skipping engine and a working one; before block b, change(b, p) may alter the
// parameters and silent(b) tells whether the block is silence.
Comparison compareEngines(double rate, DelayEngineParameters p, int blocks,
                          const std::function<void(int, DelayEngineParameters&)>& change,
                          const std::function<bool(int)>& silent)
{
    DelayEngine skipping, working;
    for (auto* engine : { &skipping, &working })
        engine->prepare(rate, blockSize, 2);
    working.setSkipsInaudibleWork(false);

    Comparison result;
    juce::AudioBuffer<float> a(2, blockSize), b(2, blockSize);
    uint64_t position = 0;
    for (int block = 0; block < blocks; ++block)
    {
        change(block, p);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = silent(block) ? 0.0f : noiseSample(position + static_cast<uint64_t>(i), channel);
                a.setSample(channel, i, x);
                b.setSample(channel, i, x);
            }
        position += blockSize;
        for (auto [engine, buffer] : { std::pair{ &skipping, &a }, std::pair{ &working, &b } })
        {
            engine->setParameters(p);
            juce::dsp::AudioBlock<float> io(*buffer);
            engine->process(io);
        }
        for (size_t m = 0; m < 3; ++m)
        {
            result.rested[m] = result.rested[m] || skipping.getMode(m).isResting();
            result.restingAtEnd[m] = skipping.getMode(m).isResting();
            EXPECT_FALSE(working.getMode(m).isResting());
        }
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const float x = a.getSample(channel, i), y = b.getSample(channel, i);
                result.largestDifference = std::max(result.largestDifference, std::abs(x - y));
                result.valueMismatches += x != y ? 1 : 0;
            }
    }
    return result;
}

int blocksFor(double rate, double seconds)
{
    return static_cast<int>(std::ceil(seconds * rate / blockSize));
}
} // namespace

TEST(InaudibleWorkSkip, SilencedModesKeepTheirLoopsRunningExactly)
{
    // A and B muted, then C silenced by a solo on the muted A, while the balance, pans and feedback move; un-muted,
    // each mode's tail continues where its loop has gone on. The silenced modes' gain of 0 adds nothing, so skipping it changes no sample's value.
    for (const double rate : { 48000.0, 384000.0 })
    {
        SCOPED_TRACE(rate);
        const int second = blocksFor(rate, 1.0);
        const auto result = compareEngines(
            rate, parametersAt(rate, { CharacterType::tube, CharacterType::saturation, CharacterType::flanger }),
            3 * second,
            [second](int block, DelayEngineParameters& p)
            {
                if (block == second / 4)
                    p.modes[0].mute = p.modes[1].mute = true;
                if (block == second / 2)
                {
                    p.modes[1].pingPan = 0.8f;
                    p.modes[1].feedback = 0.9f;
                    p.modes[0].solo = true;
                }
                if (block == second / 2 + 3)
                    p.modes[0].balance = -0.6f;
                if (block == second)
                    p.modes[0].mute = p.modes[1].mute = false;
                if (block == 2 * second)
                    p.modes[0].solo = false;
            },
            [](int) { return false; });
        EXPECT_EQ(result.valueMismatches, 0u) << "largest difference " << result.largestDifference;
    }
}

TEST(InaudibleWorkSkip, VoicesRestInSilenceAndPlayOnAsIfTheyHadWorked)
{
    // Noise, then silence long enough for the repeats to die away and the voices that can rest to rest; while they
    // rest, a delay grows longer (its reads reach back into what rest wrote), a feedback, a band-pass, a character
    // value and a mute change; then noise again, then silence again. What a resting voice drops lies below its quiet
    // level: the engines' outputs differ by less than that level times the modes' gains and pans. Then the delay,
    // the feedback and the drive come back, and silence follows again, long enough for the voices to rest again.
    struct Case
    {
        const char* name;
        double rate;
        std::array<uint8_t, 3> characters;
    };
    for (const auto& c : { Case{ "tube, saturation, flanger",
                                 48000.0,
                                 { CharacterType::tube, CharacterType::saturation, CharacterType::flanger } },
                           Case{ "disperser, bitcrusher, tube at 8x",
                                 384000.0,
                                 { CharacterType::disperser, CharacterType::bitcrusher, CharacterType::tube } } })
    {
        SCOPED_TRACE(c.name);
        const int second = blocksFor(c.rate, 1.0);
        const int silenceStarts = second, noiseAgain = 7 * second, silenceAgain = 8 * second;
        const auto result = compareEngines(
            c.rate, parametersAt(c.rate, c.characters), 15 * second,
            [=](int block, DelayEngineParameters& p)
            {
                if (block == 5 * second)
                {
                    p.modes[0].delayTime = 0.8f;
                    p.modes[1].feedback = 0.6f;
                    p.modes[2].frequency = 3000.0f;
                    p.modes[0].characterValues.tubeDrive = 0.9f;
                    p.modes[1].characterValues.disperserAmount = 20.0f;
                    p.modes[2].mute = true;
                }
                if (block == 6 * second)
                    p.modes[2].mute = false;
                if (block == silenceAgain)
                {
                    p.modes[0].delayTime = 0.05f;
                    p.modes[1].feedback = 0.3f;
                    p.modes[0].characterValues.tubeDrive = 0.5f;
                }
            },
            [=](int block) { return (block >= silenceStarts && block < noiseAgain) || block >= silenceAgain; });

        // 2 (the balance's and pans' largest gain) x 3 modes, with room for the loop's gains on what it held.
        const float bound = 16.0f * ModeDelayProcessor::quietLevel;
        EXPECT_LE(result.largestDifference, bound);
        for (size_t m = 0; m < 3; ++m)
        {
            const bool rests = CharacterUnits::restsInSilence(c.characters[m]);
            EXPECT_EQ(result.rested[m], rests) << "mode " << m;
            EXPECT_EQ(result.restingAtEnd[m], rests) << "mode " << m << " rests again after the second silence";
        }
    }
}
