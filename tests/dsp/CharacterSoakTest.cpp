/*
 * Soaks the whole processor for sixty seconds per character. All three modes play the chosen
 * character while their other parameters and the oversampling setting are re-randomised every 0.2
 * to 1.2 s, and blocks of random size from 1 to 512 carry alternating loud and quiet noise. Every
 * processBlock call must allocate nothing and produce only finite samples. randomiseAround picks
 * the parameter values, the parameterised suite runs one instance per character, and characterName
 * names each instance.
 */
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include "dsp/EngineChoices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int maxBlock = 512;

// Every mode plays the one character; the rest of each mode (time, feedback up to 1.1, band-pass, delay type, pans,
// the character's own values) and the oversampling move at random.
void randomiseAround(ProcessorHarness& h, uint8_t character, juce::Random& random)
{
    for (auto* parameter : h.processor.getParameters())
    {
        // Only ranged parameters have IDs and normalised values to set.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        const auto id = ranged->getParameterID();
        // Keeps mode parameters other than the character (fixed by the test), solo, mute and
        // channel.
        if (!id.startsWith("Mode ") || id.endsWith("Character") || id.endsWith("Solo") || id.endsWith("Mute")
            || id.endsWith("Channel"))
            continue;
        float value = random.nextFloat();
        // Feedback sits at the top of its normalised range two times in three and anywhere in the
        // range otherwise.
        if (id.endsWith("Feedback"))
            value = random.nextInt(3) == 0 ? random.nextFloat() : 1.0f;
        if (id.endsWith("Gain"))
            value = 0.5f + 0.5f * value;
        ranged->setValueNotifyingHost(value);
    }
    // Holds all three modes on the character under test.
    for (const char* mode : { "A", "B", "C" })
        h.set(std::string("Mode ") + mode + " Character", static_cast<float>(character));
    const int pick = random.nextInt(10);
    // Oversampling choice 0 four times in ten, 1 three times, 2 twice and 3 once.
    h.set("Oversampling", pick < 4 ? 0.0f : pick < 7 ? 1.0f : pick < 9 ? 2.0f : 3.0f);
}

class CharacterSoak : public ::testing::TestWithParam<uint8_t>
{
};

std::string characterName(const ::testing::TestParamInfo<uint8_t>& info)
{
    static const char* const names[] = { "tube",       "bbd",       "saturation", "pitchShift", "frequencyShift",
                                         "bitcrusher", "disperser", "flanger",    "chorus",     "flutter" };
    // Indexes by the raw character value, so the table must follow CharacterType's numbering, and
    // every value passed must be below ten.
    return names[info.param];
}
} // namespace

TEST_P(CharacterSoak, SixtySecondsWithFeedbackUpToOnePointOneStayFiniteAndAllocateNothing)
{
    const auto character = GetParam();
    ProcessorHarness h;
    // The character is set before prepare, so the processor starts out with it.
    for (const char* mode : { "A", "B", "C" })
        h.set(std::string("Mode ") + mode + " Character", static_cast<float>(character));
    h.prepare(rate, maxBlock);
    // The seed differs per character, so each instance gets its own sequence, repeatable from run
    // to run.
    juce::Random random(100 + character);
    juce::AudioBuffer<float> buffer(2, maxBlock);
    juce::MidiBuffer midi;

    const auto total = static_cast<int64_t>(60.0 * rate);
    int64_t done = 0, nextChange = 0;
    double peakLevel = 0.0;
    while (done < total)
    {
        if (done >= nextChange)
        {
            randomiseAround(h, character, random);
            // The next change comes 0.2 to 1.2 s later.
            nextChange = done + static_cast<int64_t>(rate * (0.2 + random.nextDouble()));
        }
        const int size = 1 + random.nextInt(maxBlock);
        // With avoidReallocating set, the buffer keeps its 512-sample storage, and resizing
        // happens outside the counted region.
        buffer.setSize(2, size, false, false, true);
        // Loud noise bursts between quiet passages, so the loop both grows and decays.
        const float level = (done / static_cast<int64_t>(rate)) % 4 == 0 ? 1.0f : 0.05f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < size; ++i)
                buffer.setSample(channel, i, level * (random.nextFloat() * 2.0f - 1.0f));

        std::size_t allocations = 0;
        {
            // Counts only the allocations made inside processBlock.
            ScopedAllocationCount counter;
            h.processor.processBlock(buffer, midi);
            allocations = counter.count();
        }
        ASSERT_EQ(allocations, 0u) << "at " << done << " samples";
        ASSERT_TRUE(allFinite(buffer)) << "at " << done << " samples";
        peakLevel = std::max(peakLevel, static_cast<double>(buffer.getMagnitude(0, size)));
        done += size;
    }
    // The processor must pass some sound, so the finite checks do not pass on silence alone.
    EXPECT_GT(peakLevel, 0.01);
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, CharacterSoak,
                         ::testing::Values(CharacterType::tube, CharacterType::bbd, CharacterType::saturation,
                                           CharacterType::pitchShift, CharacterType::frequencyShift,
                                           CharacterType::bitcrusher, CharacterType::disperser, CharacterType::flanger,
                                           CharacterType::chorus, CharacterType::flutter),
                         characterName);
