#include "dsp/DelayEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

// The voices' storage is made for the engine's rate in use. After a rate change (an oversampling switch) the builder
// thread makes storage for the new rate; the voices are silent until it comes and then sound as voices freshly
// prepared at that rate.
namespace
{
constexpr int blockSize = 256;

// Wet only, so that the output is the voices' sum: a mode with no delay (heard in every block), a chorus with
// feedback and a flanger in ping-pong.
DelayEngineParameters parametersAt(double rate)
{
    DelayEngineParameters p;
    p.sampleRate = static_cast<float>(rate);
    p.mix = 1.0f;
    p.modes[0].delayType = DelayType::none;
    p.modes[0].character = CharacterType::saturation;
    p.modes[1].character = CharacterType::chorus;
    p.modes[1].delayTime = 0.01f;
    p.modes[1].feedback = 0.5f;
    p.modes[2].character = CharacterType::flanger;
    p.modes[2].delayType = DelayType::pingPong;
    p.modes[2].delayTime = 0.004f;
    return p;
}

// Blocks of a noise that never repeats, the same for every engine that asks for the same block.
struct Feed
{
    std::vector<float> run(DelayEngine& engine, const DelayEngineParameters& p, int index) const
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                auto x =
                    static_cast<uint32_t>(index * blockSize + i) * 2654435761u + 977u * static_cast<uint32_t>(channel);
                x ^= x >> 15;
                x *= 0x2c1b3c6du;
                x ^= x >> 12;
                buffer.setSample(channel, i, static_cast<float>(x & 0xffffu) / 65535.0f - 0.5f);
            }
        engine.setParameters(p);
        juce::dsp::AudioBlock<float> block(buffer);
        engine.process(block);
        std::vector<float> out;
        for (int channel = 0; channel < 2; ++channel)
            out.insert(out.end(), buffer.getReadPointer(channel), buffer.getReadPointer(channel) + blockSize);
        return out;
    }
};

bool silent(const std::vector<float>& samples)
{
    for (const float x : samples)
        if (x != 0.0f)
            return false;
    return true;
}

// Blocks at rate, each followed by a short pause, until the storage for it has come (the next block takes it);
// every one of them must leave the voices silent. Returns the index of the next block.
int runUntilStorageComes(DelayEngine& engine, const Feed& feed, double rate, int index)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!engine.storageArrived())
    {
        EXPECT_FALSE(engine.voicesReady());
        EXPECT_TRUE(silent(feed.run(engine, parametersAt(rate), index++))) << "block " << index - 1;
        if (std::chrono::steady_clock::now() > end)
        {
            ADD_FAILURE() << "no storage for " << rate << " Hz";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return index;
}

// From block index on, engine sounds sample for sample as an engine that has been playing at rate with the same
// parameters (its gains stand at their values) and was prepared again just before (its voices start afresh), fed
// the same blocks.
void expectSameAsPreparedVoices(DelayEngine& engine, const Feed& feed, double rate, int index)
{
    DelayEngine reference;
    reference.prepare(rate, blockSize, 2);
    for (int b = 0; b < 40; ++b)
        feed.run(reference, parametersAt(rate), index - 40 + b);
    reference.prepare(rate, blockSize, 2);
    for (int b = index; b < index + 40; ++b)
    {
        const auto expected = feed.run(reference, parametersAt(rate), b);
        const auto actual = feed.run(engine, parametersAt(rate), b);
        ASSERT_TRUE(engine.voicesReady());
        ASSERT_EQ(actual, expected) << "block " << b - index << " after the storage came";
        if (b == index)
        {
            EXPECT_FALSE(silent(actual));
        }
    }
}
} // namespace

TEST(VoiceStorageSwitch, VoicesAreSilentUntilTheirStorageComesThenSoundAsFreshlyPreparedOnes)
{
    struct Switch
    {
        double from, to;
    };
    for (const auto s : { Switch{ 48000.0, 96000.0 }, Switch{ 96000.0, 48000.0 }, Switch{ 44100.0, 352800.0 },
                          Switch{ 384000.0, 48000.0 } })
    {
        SCOPED_TRACE(std::to_string(s.from) + " Hz to " + std::to_string(s.to) + " Hz");
        const Feed feed;
        DelayEngine engine;
        engine.prepare(s.from, blockSize, 2);
        int index = 0;
        while (index < 12)
            feed.run(engine, parametersAt(s.from), index++);
        ASSERT_TRUE(engine.voicesReady());
        EXPECT_FALSE(silent(feed.run(engine, parametersAt(s.from), index++)));
        const auto preparations = engine.getMode(0).getPreparationCount();

        // The switch's own block cannot have the storage yet.
        EXPECT_TRUE(silent(feed.run(engine, parametersAt(s.to), index++)));
        index = runUntilStorageComes(engine, feed, s.to, index);
        expectSameAsPreparedVoices(engine, feed, s.to, index);
        EXPECT_EQ(engine.getMode(0).getPreparationCount(), preparations + 1);
    }
}

TEST(VoiceStorageSwitch, RapidSwitchesEndWithStorageForTheLastRateOnly)
{
    const Feed feed;
    DelayEngine engine;
    engine.prepare(48000.0, blockSize, 2);
    int index = 0;
    feed.run(engine, parametersAt(48000.0), index++);
    const auto preparations = engine.getMode(0).getPreparationCount();

    // A new rate every block, faster than storage can come; the voices stay silent throughout.
    for (const double rate : { 96000.0, 192000.0, 384000.0, 96000.0, 192000.0, 96000.0 })
    {
        EXPECT_TRUE(silent(feed.run(engine, parametersAt(rate), index++)));
        EXPECT_FALSE(engine.voicesReady());
    }
    index = runUntilStorageComes(engine, feed, 96000.0, index);
    expectSameAsPreparedVoices(engine, feed, 96000.0, index);
    EXPECT_EQ(engine.getMode(0).getPreparationCount(), preparations + 1);
}

TEST(VoiceStorageSwitch, ARateThatComesBackBeforeNewStorageKeepsTheStorageItHas)
{
    const Feed feed;
    DelayEngine engine;
    engine.prepare(48000.0, blockSize, 2);
    int index = 0;
    while (index < 4)
        feed.run(engine, parametersAt(48000.0), index++);
    const auto preparations = engine.getMode(0).getPreparationCount();

    EXPECT_TRUE(silent(feed.run(engine, parametersAt(96000.0), index++)));
    // Back at once: the voices start clean with the storage they hold and sound in that block.
    feed.run(engine, parametersAt(48000.0), index++);
    EXPECT_TRUE(engine.voicesReady());

    // The storage made for 96 kHz meanwhile is given back, never taken.
    for (int b = 0; b < 60; ++b)
    {
        EXPECT_FALSE(silent(feed.run(engine, parametersAt(48000.0), index++)));
        EXPECT_TRUE(engine.voicesReady());
        EXPECT_FALSE(engine.storageArrived());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(engine.getMode(0).getPreparationCount(), preparations);
}
