/*
 * Tests the real-time behaviour of the whole processor through ProcessorHarness. A parameterised
 * soak runs sixty seconds of random block sizes and parameters at three rates, and a
 * feedback-heavy setup receives NaN, infinities and extreme values. Another test requires that
 * processBlock neither allocates nor frees heap memory after prepare, including oversampling
 * switches whose voice storage arrives from a builder thread. A last check confirms that the
 * allocation counter sees allocations in the first place.
 */
#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
void fillNoise(juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(channel, i, random.nextFloat() * 2.0f - 1.0f);
}

// Every parameter the engine reads gets a random value; feedback leans towards its maximum.
void randomiseEngineParameters(ProcessorHarness& h, juce::Random& random)
{
    for (auto* parameter : h.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        // Parameters whose ID starts with Keytracking are skipped, so they keep whatever value
        // they already had.
        if (ranged == nullptr || ranged->getParameterID().startsWith("Keytracking"))
            continue;
        float value = random.nextFloat();
        // Half the time a feedback parameter is pinned to its normalised maximum of 1.0, the
        // setting most likely to run away.
        if (ranged->getParameterID().endsWith("Feedback") && random.nextBool())
            value = 1.0f;
        if (ranged->getParameterID() == "Bypass")
            value = random.nextInt(8) == 0 ? 1.0f : 0.0f;
        ranged->setValueNotifyingHost(value);
    }
}

struct SoakCase
{
    double rate;
    int seed;
};

class Soak : public ::testing::TestWithParam<SoakCase>
{
};
} // namespace

TEST_P(Soak, SixtySecondsOfRandomisedParametersStayFinite)
{
    const auto c = GetParam();
    ProcessorHarness h;
    h.prepare(c.rate, 2048);
    juce::Random random(c.seed);
    juce::MidiBuffer midi;
    // 60 seconds of samples, e.g. 2,646,000 at 44.1 kHz, however the block sizes fall.
    const auto total = static_cast<int64_t>(60.0 * c.rate);
    int64_t done = 0;
    int blocks = 0;
    while (done < total)
    {
        // Sizes from 1 to 4096, twice the announced maximum at the top.
        const int size = random.nextInt(4) == 0 ? 1 + random.nextInt(16) : 1 + random.nextInt(4096);
        juce::AudioBuffer<float> buffer(2, size);
        fillNoise(buffer, random);
        randomiseEngineParameters(h, random);
        h.processor.processBlock(buffer, midi);
        // The buffer is checked after every block, so the first non-finite output is reported
        // together with its block index and rate.
        ASSERT_TRUE(allFinite(buffer)) << "block " << blocks << " at " << c.rate;
        done += size;
        ++blocks;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Soak,
                         ::testing::Values(SoakCase{ 44100.0, 1 }, SoakCase{ 48000.0, 2 }, SoakCase{ 96000.0, 3 }));

TEST(RealTimeSafety, NonFiniteAndExtremeInputNeverReachesTheOutput)
{
    for (float oversampling : { 0.0f, 2.0f })
    {
        ProcessorHarness h;
        h.makeTransparentMode();
        // Strong feedback with Mix at 0.5 keeps any bad value circulating inside the effect, where
        // it must be contained.
        h.set("Mode A Feedback", 1.1f);
        h.set("Mode A Slope", 3.0f);
        h.set("Mode A Free Time", 5.0f);
        h.set("Mode A TimeMode", 1.0f);
        h.set("Mix", 0.5f);
        h.set("Oversampling", oversampling);
        h.prepare(48000.0, 256);
        juce::Random random(9);
        const float nasty[] = { std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                1e30f,
                                -1e30f,
                                1e-42f,
                                std::numeric_limits<float>::max() };
        juce::MidiBuffer midi;
        for (int block = 0; block < 400; ++block)
        {
            juce::AudioBuffer<float> buffer(2, 256);
            fillNoise(buffer, random);
            // On every third block every seventh sample is replaced, on the left or right channel
            // depending on its index, by one of the seven values in nasty.
            if (block % 3 == 0)
                for (int i = 0; i < 256; i += 7)
                    buffer.setSample(i % 2, i, nasty[random.nextInt(7)]);
            h.processor.processBlock(buffer, midi);
            ASSERT_TRUE(allFinite(buffer)) << "block " << block;
        }
        // After the bad input stops, the effect still produces sound.
        h.set("Mode A Feedback", 0.5f);
        float energy = 0.0f;
        for (int block = 0; block < 200; ++block)
        {
            juce::AudioBuffer<float> buffer(2, 256);
            fillNoise(buffer, random);
            h.processor.processBlock(buffer, midi);
            ASSERT_TRUE(allFinite(buffer));
            // Left-channel RMS is summed over 200 blocks; the total must exceed 1, meaning an
            // average RMS above 0.005, so the effect did not stay muted after the bad input.
            energy += buffer.getRMSLevel(0, 0, 256);
        }
        EXPECT_GT(energy, 1.0f);
        EXPECT_TRUE(std::isfinite(h.processor.getInputLevelMeters()[0].getLevel()));
    }
}

TEST(RealTimeSafety, ProcessBlockAllocatesNothingAfterPrepare)
{
    ProcessorHarness h;
    h.set("Keytracking", 1.0f);
    h.set("Mode A Channel", 1.0f);
    h.prepare(48000.0, 512);
    juce::Random random(21);
    // Allocating 2048 samples here and resizing with avoidReallocating lets later blocks of any
    // size up to 2048 reuse this memory, so the buffer itself never allocates inside the counted
    // scope.
    juce::AudioBuffer<float> buffer(2, 2048); // room for a block larger than announced
    juce::MidiBuffer midi;
    midi.ensureSize(4096);

    const auto processArmed = [&](int size, const char* what)
    {
        buffer.setSize(2, size, false, false, true);
        fillNoise(buffer, random);
        // Releases are counted as well as allocations, because freeing old storage on the audio
        // thread is just as forbidden.
        std::size_t counted = 0, released = 0;
        {
            ScopedAllocationCount allocations;
            h.processor.processBlock(buffer, midi);
            counted = allocations.count();
            released = allocations.releases();
        }
        EXPECT_EQ(counted, 0u) << what << ", block of " << size;
        EXPECT_EQ(released, 0u) << what << ", block of " << size;
    };
    // After a switch the voices' storage for the new rate comes from the builder thread: the block that takes it
    // (and hands the old back) is counted too.
    const auto processUntilStorageCame = [&](int size, const char* what)
    {
        // Each pass waits for the harness to report storage, then processes a block, which is when
        // the engine takes that storage; the block is counted as well. ASSERT_TRUE only leaves the
        // lambda if the wait fails.
        while (!h.processor.getDelayEngine().voicesReady())
        {
            ASSERT_TRUE(h.awaitVoiceStorage());
            processArmed(size, what);
        }
    };

    processArmed(512, "first block after prepare");
    const float oversamplings[] = { 3.0f, 1.0f, 2.0f, 0.0f, 3.0f };
    for (int round = 0; round < 5; ++round)
    {
        randomiseEngineParameters(h, random);
        h.set("Oversampling", oversamplings[round]);
        h.set("Mode A Channel", 1.0f);
        midi.clear();
        // A note-on, a pitch-wheel move and a sysex message at offsets 3, 5 and 7 let keytracking
        // and MIDI parsing run inside a counted block.
        midi.addEvent(juce::MidiMessage::noteOn(1, 40 + round, static_cast<juce::uint8>(90)), 3);
        midi.addEvent(juce::MidiMessage::pitchWheel(1, 1000 * round), 5);
        const juce::uint8 sysex[] = { 0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0xF7 };
        midi.addEvent(sysex, static_cast<int>(sizeof(sysex)), 7);
        processArmed(1 + random.nextInt(512), "parameter change and oversampling switch");
        midi.clear();
        // 2048 samples is four times the 512 announced to prepare, yet no allocation is allowed.
        processArmed(2048, "block larger than announced");
        processUntilStorageCame(512, "block that takes the storage for the new factor");
    }

    // A new rate: prepare may allocate; the blocks after it may not, oversampling switches included.
    h.prepare(96000.0, 256);
    processArmed(256, "first block at a new rate");
    for (float oversampling : { 3.0f, 0.0f, 2.0f })
    {
        h.set("Oversampling", oversampling);
        processArmed(256, "oversampling switch at the new rate");
        processUntilStorageCame(256, "block that takes the storage at the new rate");
    }
    h.prepare(44100.0, 1024);
    h.set("Oversampling", 3.0f);
    processArmed(1024, "8x after preparing at a lower rate");
    processUntilStorageCame(1024, "block that takes the storage for 8x");

    // Switches faster than storage comes: what is made for a factor no longer in use is handed back unused.
    for (float oversampling : { 0.0f, 1.0f, 2.0f, 1.0f, 0.0f, 3.0f, 2.0f })
    {
        h.set("Oversampling", oversampling);
        processArmed(1024, "a switch before the storage of the last one came");
    }
    processUntilStorageCame(1024, "block that takes the storage after rapid switches");
    for (int block = 0; block < 20; ++block)
    {
        // Sleeping gives the builder thread time to hand back unused storage; the blocks processed
        // meanwhile must not free it themselves.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        processArmed(1024, "blocks while unused storage is handed back");
    }
}

TEST(RealTimeSafety, AllocationCounterSeesNewAndMalloc)
{
    std::size_t counted = 0;
    {
        ScopedAllocationCount allocations;
        std::vector<int> numbers(100, 1);
        juce::HeapBlock<float> block(100, true);
        juce::AudioBuffer<float> buffer(2, 64);
        counted = allocations.count();
        // The vector holds 1 at index 99, the zero-initialised HeapBlock gives 0, and the buffer
        // has 2 channels, so the sum is 3; using the objects keeps their allocations from being
        // optimised away.
        EXPECT_EQ(numbers[99] + static_cast<int>(block[5]) + buffer.getNumChannels(), 3);
    }
    // At least one allocation each from the vector, the HeapBlock and the AudioBuffer.
    EXPECT_GE(counted, 3u);
    // A scope with nothing in it must count zero, so the counter does not count its own
    // construction.
    const auto before = []
    {
        ScopedAllocationCount none;
        return none.count();
    }();
    EXPECT_EQ(before, 0u);
}
