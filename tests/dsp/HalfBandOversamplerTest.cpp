/*
 * Checks the processor's HalfBandOversampler against JUCE's Oversampling set up with the same
 * half-band stages. Both are fed the same host-rate input over blocks of varying size. After
 * upsampling, an imitation engine stage writes identical values into both upsampled blocks, so the
 * down path is compared on equal input. Up and down results must agree within 1e-6, latency and
 * factor must match, and reset must restore a fresh state without allocating. Before
 * initialisation nothing is processed, as with JUCE.
 */
#include "support/AllocationCounter.h"
#include "dsp/HalfBandOversampler.h"

#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using JuceOversampling = juce::dsp::Oversampling<float>;

constexpr size_t channels = 2;
// Every block in blockSizes is at most this size, the size both oversamplers are initialised for.
constexpr size_t maxBlock = 64;
// Varying sizes, single samples and full blocks included, so that every history hand-over between blocks is met.
constexpr size_t blockSizes[] = { 1, 64, 17, 1, 1, 63, 64, 5, 33, 2, 64, 64, 40, 1, 64, 7, 64, 29, 64, 64 };

// JUCE's oversampler configured the way the processor's oversampling has always been: n half-band equiripple
// stages (one dummy stage for n = 0) and integer latency.
std::unique_ptr<JuceOversampling> makeJuceOversampling(int stages, bool initialise)
{
    // Stage 0 uses a dummy stage, so the factor is 1. Each real stage doubles the rate and takes
    // its transition width and stopband from HalfBandOversampler's own constants, so both filters
    // are designed alike.
    auto oversampling = std::make_unique<JuceOversampling>(channels);
    oversampling->clearOversamplingStages();
    if (stages == 0)
        oversampling->addDummyOversamplingStage();
    for (int i = 0; i < stages; ++i)
        oversampling->addOversamplingStage(JuceOversampling::filterHalfBandFIREquiripple,
                                           HalfBandOversampler::transitionWidth, HalfBandOversampler::stopbandDecibels,
                                           HalfBandOversampler::transitionWidth, HalfBandOversampler::stopbandDecibels);
    // Integer latency, so the two latencies can be compared as whole samples.
    oversampling->setUsingIntegerLatency(true);
    // Left false only by the before-initialisation test.
    if (initialise)
    {
        oversampling->initProcessing(maxBlock);
        oversampling->reset();
    }
    return oversampling;
}

std::unique_ptr<HalfBandOversampler> makeOurs(int stages)
{
    auto oversampler = std::make_unique<HalfBandOversampler>(channels, stages);
    oversampler->initProcessing(maxBlock);
    return oversampler;
}

enum class Signal
{
    noise,
    impulses
};

// Host-rate input: full-scale noise, or sparse full-scale impulses of both signs.
void fillInput(Signal signal, std::mt19937& random, size_t start, juce::dsp::AudioBlock<float> block)
{
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            // at counts from the start of the stream, so the impulse pattern continues across
            // blocks.
            const size_t at = start + i;
            // Impulses fall where at mod 197 (channel 0) or mod 237 (channel 1) is 3, positive on
            // even positions and negative on odd ones.
            block.setSample(static_cast<int>(channel), static_cast<int>(i),
                            signal == Signal::noise          ? noise(random)
                            : at % (197 + 40 * channel) == 3 ? (at % 2 == 0 ? 1.0f : -1.0f)
                                                             : 0.0f);
        }
}

// What the engine does at the oversampled rate, applied identically to both upsampled blocks: a soft curve of
// our upsampled signal plus content of its own (noise, or impulses on odd and even samples) that the down path has
// to filter out or pass.
void fillEngineOutput(Signal signal, std::mt19937& random, size_t start, const juce::dsp::AudioBlock<float>& ours,
                      juce::dsp::AudioBlock<float>& juceBlock)
{
    // Noise at ±0.5 is added on top of the curve, so the engine stage carries content the down
    // filter must remove.
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (size_t channel = 0; channel < ours.getNumChannels(); ++channel)
        for (size_t i = 0; i < ours.getNumSamples(); ++i)
        {
            const size_t at = start + i;
            const float own = signal == Signal::noise ? noise(random) : (at % (331 + channel) == 5 ? 0.5f : 0.0f);
            // Built from our upsampled signal only and written into both blocks, so any up-path
            // difference does not reach the down comparison.
            const float value = 0.5f * std::tanh(ours.getSample(static_cast<int>(channel), static_cast<int>(i))) + own;
            ours.setSample(static_cast<int>(channel), static_cast<int>(i), value);
            juceBlock.setSample(static_cast<int>(channel), static_cast<int>(i), value);
        }
}

float largestDifference(const juce::dsp::AudioBlock<float>& a, const juce::dsp::AudioBlock<float>& b)
{
    float largest = 0.0f;
    for (size_t channel = 0; channel < a.getNumChannels(); ++channel)
        for (size_t i = 0; i < a.getNumSamples(); ++i)
            largest = std::max(largest, std::abs(a.getSample(static_cast<int>(channel), static_cast<int>(i))
                                                 - b.getSample(static_cast<int>(channel), static_cast<int>(i))));
    // 0 for an empty block.
    return largest;
}

struct Comparison
{
    int stages;
    Signal signal;
};

// Lets googletest print a case as, for example, "4x impulses".
[[maybe_unused]] void PrintTo(const Comparison& c, std::ostream* os)
{
    *os << (1 << c.stages) << "x " << (c.signal == Signal::noise ? "noise" : "impulses");
}

class HalfBandOversamplerMatchesJuce : public ::testing::TestWithParam<Comparison>
{
};
} // namespace

TEST_P(HalfBandOversamplerMatchesJuce, SameLatencyAndTheSameSamplesUpAndDownOverVaryingBlocks)
{
    // A separate random generator is kept for each stage, so both oversamplers always see the same
    // numbers.
    const auto [stages, signal] = GetParam();
    auto reference = makeJuceOversampling(stages, true);
    auto ours = makeOurs(stages);
    ASSERT_EQ(ours->getOversamplingFactor(), reference->getOversamplingFactor());
    ASSERT_EQ(ours->getLatencyInSamples(), reference->getLatencyInSamples());

    constexpr float tolerance = 1.0e-6f;
    std::mt19937 inputRandom(11), engineRandom(12);
    juce::AudioBuffer<float> input(channels, maxBlock), juceOut(channels, maxBlock), ourOut(channels, maxBlock);
    // start is the host-rate position; the engine stage uses start × factor.
    size_t start = 0;
    float largestUp = 0.0f, largestDown = 0.0f;
    for (int round = 0; round < 3; ++round)
        for (const size_t size : blockSizes)
        {
            SCOPED_TRACE(testing::Message() << "block of " << size << " at " << start);
            auto in = juce::dsp::AudioBlock<float>(input).getSubBlock(0, size);
            fillInput(signal, inputRandom, start, in);

            auto juceUp = reference->processSamplesUp(in);
            auto ourUp = ours->processSamplesUp(in);
            // Up must give size × factor samples on both channels.
            ASSERT_EQ(ourUp.getNumSamples(), size * ours->getOversamplingFactor());
            ASSERT_EQ(juceUp.getNumSamples(), ourUp.getNumSamples());
            ASSERT_EQ(ourUp.getNumChannels(), channels);
            const float upDifference = largestDifference(ourUp, juceUp);
            ASSERT_LE(upDifference, tolerance);
            largestUp = std::max(largestUp, upDifference);

            fillEngineOutput(signal, engineRandom, start * ours->getOversamplingFactor(), ourUp, juceUp);
            auto juceBlock = juce::dsp::AudioBlock<float>(juceOut).getSubBlock(0, size);
            auto ourBlock = juce::dsp::AudioBlock<float>(ourOut).getSubBlock(0, size);
            reference->processSamplesDown(juceBlock);
            ours->processSamplesDown(ourBlock);
            const float downDifference = largestDifference(ourBlock, juceBlock);
            ASSERT_LE(downDifference, tolerance);
            largestDown = std::max(largestDown, downDifference);
            start += size;
        }
    // Records the largest differences in the test output for inspection.
    RecordProperty("largestUpDifference", std::to_string(largestUp));
    RecordProperty("largestDownDifference", std::to_string(largestDown));
}

// The 1x factor is run only with noise.
INSTANTIATE_TEST_SUITE_P(EveryFactor, HalfBandOversamplerMatchesJuce,
                         ::testing::Values(Comparison{ 0, Signal::noise }, Comparison{ 1, Signal::noise },
                                           Comparison{ 1, Signal::impulses }, Comparison{ 2, Signal::noise },
                                           Comparison{ 2, Signal::impulses }, Comparison{ 3, Signal::noise },
                                           Comparison{ 3, Signal::impulses }),
                         [](const auto& test) {
                             // Instance names such as "8xImpulses".
                             return std::to_string(1 << test.param.stages) + "x"
                                    + (test.param.signal == Signal::noise ? "Noise" : "Impulses");
                         });

TEST(HalfBandOversampler, ResetForgetsEverythingAndProcessingAllocatesNothing)
{
    for (int stages = 1; stages <= 3; ++stages)
    {
        SCOPED_TRACE(stages);
        auto used = makeOurs(stages);
        auto fresh = makeOurs(stages);
        juce::AudioBuffer<float> buffer(channels, maxBlock), freshBuffer(channels, maxBlock);
        std::mt19937 random(5);

        // allocations.count() must stay 0 through four up/down blocks and the reset.
        ScopedAllocationCount allocations;
        for (int block = 0; block < 4; ++block)
        {
            fillInput(Signal::noise, random, 0, juce::dsp::AudioBlock<float>(buffer));
            used->processSamplesUp(juce::dsp::AudioBlock<float>(buffer));
            juce::dsp::AudioBlock<float> out(buffer);
            used->processSamplesDown(out);
        }
        used->reset();
        EXPECT_EQ(allocations.count(), 0u);

        // After the reset an impulse comes out exactly as from an oversampler that never saw the noise.
        for (size_t start = 0; start < 4 * maxBlock; start += maxBlock)
        {
            // Impulses draw no random numbers, so both buffers get identical input.
            for (auto* b : { &buffer, &freshBuffer })
                fillInput(Signal::impulses, random, start, juce::dsp::AudioBlock<float>(*b));
            const auto up = used->processSamplesUp(juce::dsp::AudioBlock<float>(buffer));
            const auto freshUp = fresh->processSamplesUp(juce::dsp::AudioBlock<float>(freshBuffer));
            EXPECT_EQ(largestDifference(up, freshUp), 0.0f);
            // The down paths write into the buffers in place, over the input; each loop refills
            // them.
            juce::dsp::AudioBlock<float> out(buffer), freshOut(freshBuffer);
            used->processSamplesDown(out);
            fresh->processSamplesDown(freshOut);
            EXPECT_EQ(largestDifference(out, freshOut), 0.0f);
        }
    }
}

TEST(HalfBandOversampler, BeforeInitialisationNothingIsProcessedAsWithJuce)
{
    for (int stages = 0; stages <= 3; ++stages)
    {
        SCOPED_TRACE(stages);
        // Uninitialised on both sides: factor and latency must still match.
        const auto reference = makeJuceOversampling(stages, false);
        HalfBandOversampler ours(channels, stages);
        EXPECT_EQ(ours.getOversamplingFactor(), reference->getOversamplingFactor());
        EXPECT_EQ(ours.getLatencyInSamples(), reference->getLatencyInSamples());

        juce::AudioBuffer<float> buffer(channels, 8);
        buffer.clear();
        buffer.setSample(0, 3, 0.75f);
        juce::dsp::AudioBlock<float> block(buffer);
        // Before initProcessing, up returns an empty block and down leaves its output untouched;
        // reset must also run without failing.
        EXPECT_EQ(ours.processSamplesUp(block).getNumSamples(), 0u);
        ours.processSamplesDown(block);
        EXPECT_EQ(buffer.getSample(0, 3), 0.75f) << "the output is left alone";
        ours.reset();
    }
}
