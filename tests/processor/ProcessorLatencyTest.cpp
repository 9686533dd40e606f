/*
 * Tests the latency rule on its own and checks that the processor's reported latency matches the
 * delay an impulse actually undergoes. This is checked at each oversampling setting, when
 * oversampling is switched between blocks, in host bypass and for a block longer than the one
 * announced. The same file also checks the refusal of non-stereo layouts and the tempo fallback.
 * The helpers set parameters in their real units and locate an impulse's peak across a run of
 * blocks.
 */
#include "processor/AudioPluginAudioProcessor.h"
#include "processor/LatencyRule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setParameter(AudioPluginAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getApvtsInterface().getParameter(id);
    // Parameters take normalised values, so the real value (here an oversampling choice from 0 to
    // 3) is converted first.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

// Runs blocks of silence with one impulse on both channels and returns where the output's largest sample lies.
int measureImpulseDelay(AudioPluginAudioProcessor& processor, int impulseAt, int totalSamples)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    int peakIndex = -1;
    float peak = 0.0f;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        buffer.clear();
        // The impulse is written only into the block that holds sample impulseAt, at its offset
        // within that block.
        if (impulseAt >= start && impulseAt < start + blockSize)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample(ch, impulseAt - start, 1.0f);
        processor.processBlock(buffer, midi);
        for (int i = 0; i < blockSize; ++i)
        {
            // Both channels get the same impulse, so any difference between them means the
            // channels were processed differently.
            EXPECT_NEAR(buffer.getSample(0, i), buffer.getSample(1, i), 1e-6f);
            if (std::abs(buffer.getSample(0, i)) > peak)
            {
                peak = std::abs(buffer.getSample(0, i));
                peakIndex = start + i;
            }
        }
    }
    // When the output is silent throughout, peakIndex stays -1 and the result is -1 - impulseAt.
    return peakIndex - impulseAt;
}
} // namespace

TEST(LatencyRule, MovesOnlyBeyondOneSample)
{
    struct Case
    {
        float last, measured;
        int reported;
        float lastAfter;
        int report;
    };
    // Each row gives the stored last measurement, the new measurement, the currently reported
    // latency, the expected stored value afterwards and the expected return (-1 for no new
    // report). For example, 2 to 3 moves by only one sample, so nothing changes. 2 to 3.5 moves by
    // 1.5, stores 3.5 and reports 3. In 3.5 to 2.2 the stored value moves, but the whole-sample
    // value 2 equals what is already reported, so -1 is returned.
    const Case cases[] = {
        { 2.0f, 2.0f, 2, 2.0f, -1 },   { 2.0f, 3.0f, 2, 2.0f, -1 },     { 2.0f, 3.5f, 2, 3.5f, 3 },
        { 2.0f, 0.5f, 2, 0.5f, 0 },    { 2.0f, 41.25f, 2, 41.25f, 41 }, { 41.25f, 40.5f, 41, 41.25f, -1 },
        { 41.25f, 2.0f, 41, 2.0f, 2 }, { 3.5f, 2.2f, 2, 2.2f, -1 },
    };
    for (const auto& c : cases)
    {
        float last = c.last;
        // The first argument is updated in place, and the next line checks its new value.
        EXPECT_EQ(applyLatencyRule(last, c.measured, c.reported), c.report) << c.last << " -> " << c.measured;
        EXPECT_FLOAT_EQ(last, c.lastAfter);
    }
}

TEST(ProcessorLatency, ReportedLatencyIsTheMeasuredDelayAtEveryOversampling)
{
    for (int oversampling = 0; oversampling <= 3; ++oversampling)
    {
        SCOPED_TRACE(oversampling);
        AudioPluginAudioProcessor processor;
        setParameter(processor, "Oversampling", static_cast<float>(oversampling));
        processor.prepareToPlay(sampleRate, blockSize);
        // Before any block is processed the reported latency is 2 at every oversampling setting,
        // and it is corrected only once audio runs.
        EXPECT_EQ(processor.getLatencySamples(), 2);

        // The impulse at 1000 falls in the second block, and eight blocks (4096 samples) leave
        // room for a long delay after it.
        const int measured = measureImpulseDelay(processor, 1000, 8 * blockSize);
        EXPECT_EQ(processor.getLatencySamples(), measured);
        // Without oversampling the delay is exactly 2 samples, and each oversampled setting adds
        // to it.
        if (oversampling == 0)
            EXPECT_EQ(measured, 2);
        else
            EXPECT_GT(measured, 2);
    }
}

TEST(ProcessorLatency, SwitchingOversamplingReportsTheNewLatencyInTheSameBlock)
{
    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    // One block at the default setting fixes the starting latency of 2.
    processor.processBlock(buffer, midi);
    EXPECT_EQ(processor.getLatencySamples(), 2);

    // The new setting must already be reported once the block that first sees it has been
    // processed.
    setParameter(processor, "Oversampling", 2.0f);
    processor.processBlock(buffer, midi);
    const int fourTimes = processor.getLatencySamples();
    EXPECT_GT(fourTimes, 2);

    setParameter(processor, "Oversampling", 0.0f);
    processor.processBlock(buffer, midi);
    EXPECT_EQ(processor.getLatencySamples(), 2);
}

TEST(ProcessorLatency, HostBypassDelaysEveryChannelByTheReportedLatency)
{
    for (int oversampling : { 0, 3 })
    {
        SCOPED_TRACE(oversampling);
        AudioPluginAudioProcessor processor;
        setParameter(processor, "Oversampling", static_cast<float>(oversampling));
        processor.prepareToPlay(sampleRate, blockSize);
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        buffer.clear();
        // One block is processed first so that the reported latency settles for this oversampling
        // before bypass runs.
        processor.processBlock(buffer, midi);
        const int latency = processor.getLatencySamples();

        // A fixed seed keeps the noise, and so any failure, reproducible.
        juce::Random random(7);
        std::vector<float> input[2];
        std::vector<float> output[2];
        for (int block = 0; block < 4; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    const float x = random.nextFloat() * 2.0f - 1.0f;
                    input[ch].push_back(x);
                    buffer.setSample(ch, i, x);
                }
            // The bypass path must delay by the same latency that the processing path reports, so
            // that a host's delay compensation stays correct when the plug-in is bypassed.
            processor.processBlockBypassed(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                output[ch].insert(output[ch].end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + blockSize);
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            // The first latency samples come out of a silent delay line, so they must be exactly
            // zero.
            for (int i = 0; i < latency; ++i)
                EXPECT_EQ(output[ch][static_cast<size_t>(i)], 0.0f);
            // ASSERT stops at the first mismatch instead of reporting thousands of samples.
            for (size_t i = static_cast<size_t>(latency); i < output[ch].size(); ++i)
                ASSERT_EQ(output[ch][i], input[ch][i - static_cast<size_t>(latency)])
                    << "channel " << ch << " at " << i;
        }
    }
}

TEST(ProcessorLatency, LongerBlocksThanAnnouncedAreProcessedWhole)
{
    AudioPluginAudioProcessor processor;
    setParameter(processor, "Oversampling", 1.0f);
    // The announced maximum is 64 samples, but blocks of 1000 follow.
    processor.prepareToPlay(sampleRate, 64);
    juce::AudioBuffer<float> buffer(2, 1000);
    juce::MidiBuffer midi;
    buffer.clear();
    // The first long block settles the latency, and the impulse goes into the second one.
    processor.processBlock(buffer, midi);
    buffer.clear();
    buffer.setSample(0, 10, 1.0f);
    buffer.setSample(1, 10, 1.0f);
    processor.processBlock(buffer, midi);
    int peakIndex = 0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs(buffer.getSample(0, i)) > std::abs(buffer.getSample(0, peakIndex)))
            peakIndex = i;
    // The peak must lie at 10 plus the latency within this same 1000-sample block, which holds
    // only when the whole block is processed.
    EXPECT_EQ(peakIndex - 10, processor.getLatencySamples());
}

TEST(ProcessorBasics, LayoutsOtherThanStereoAreRefused)
{
    AudioPluginAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(Set::stereo());
    layout.outputBuses.add(Set::stereo());
    EXPECT_TRUE(processor.isBusesLayoutSupported(layout));
    // Each layout is tried once as the input and once as the output, the other side being stereo.
    for (const auto& other : { Set::mono(), Set::disabled(), Set::create5point1(), Set::quadraphonic() })
    {
        juce::AudioProcessor::BusesLayout in, out;
        in.inputBuses.add(other);
        in.outputBuses.add(Set::stereo());
        out.inputBuses.add(Set::stereo());
        out.outputBuses.add(other);
        EXPECT_FALSE(processor.isBusesLayoutSupported(in)) << other.getDescription();
        EXPECT_FALSE(processor.isBusesLayoutSupported(out)) << other.getDescription();
    }
}

TEST(ProcessorBasics, TempoFallsBackTo120WithoutAPlayHead)
{
    AudioPluginAudioProcessor processor;
    processor.prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    buffer.clear();
    // No play head was ever set, so the tempo must come from the fallback.
    processor.processBlock(buffer, midi);
    EXPECT_EQ(processor.getHostBpm(), 120.0f);
    EXPECT_TRUE(std::isfinite(processor.getTailLengthSeconds()));
    EXPECT_GE(processor.getTailLengthSeconds(), 0.0);
}
