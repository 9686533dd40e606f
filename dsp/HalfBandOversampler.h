#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Oversampling by 2^n through n cascaded 2x stages of a linear-phase half-band equiripple FIR (transition width
// 0.05, stop band -90 dB, the same filter on the way up and down); n = 0 passes the block through. With the
// fractional delay it appends after downsampling, its latency is a whole number of samples.
//
// Works block-wise: each stage keeps the last filter-length samples of its input per channel in front of the new
// ones, so every output sample reads one contiguous window and the convolution runs over a tile of output samples
// at once. Per output sample the taps are summed in the usual order (symmetric pairs folded, the zero taps
// skipped, the centre tap on its own), so the result is that of the textbook per-sample filter.
class HalfBandOversampler
{
public:
    static constexpr float transitionWidth = 0.05f;
    static constexpr float stopbandDecibels = -90.0f;

    HalfBandOversampler(size_t numChannels, int numStages);

    // Sizes every buffer for blocks of up to maxSamplesBeforeOversampling samples at the host rate, sets the
    // fractional delay and resets. Nothing is allocated after this.
    void initProcessing(size_t maxSamplesBeforeOversampling);
    void reset() noexcept;

    // Upsamples a block at the host rate; the returned block (valid until the next call) holds factor times as
    // many samples. Returns an empty block before initProcessing.
    juce::dsp::AudioBlock<float> processSamplesUp(const juce::dsp::AudioBlock<const float>& inputBlock) noexcept;
    // Downsamples what the last processSamplesUp returned (processed in place) into outputBlock.
    void processSamplesDown(juce::dsp::AudioBlock<float>& outputBlock) noexcept;

    // Filter delay at the host rate plus, once initialised, the fractional delay that makes it whole.
    float getLatencyInSamples() const noexcept;
    size_t getOversamplingFactor() const noexcept { return size_t(1) << numStages; }

private:
    // One 2x stage: its output buffer on the way up (= its input on the way down) and, per channel, the filter
    // histories followed by room for a whole block.
    struct Stage
    {
        juce::AudioBuffer<float> buffer;
        std::vector<float> upInput;  // 2x the input samples
        std::vector<float> downEven; // even input samples on the way down
        std::vector<float> downOdd;  // odd input samples on the way down (centre-tap delay)
        size_t channelStride = 0;    // per-channel size of the three vectors above
    };

    float getUncompensatedLatency() const noexcept;
    void upsampleStage(Stage& stage, const juce::dsp::AudioBlock<const float>& input, size_t channels) noexcept;
    void downsampleStage(Stage& stage, juce::dsp::AudioBlock<float>& output, size_t channels) noexcept;

    const size_t numChannels;
    const int numStages;

    std::vector<float> pairTaps; // the nonzero taps of the first half, outermost first
    float centreTap = 0.0f;
    size_t filterOrder = 0;
    size_t history = 0; // samples a stage keeps per channel (the span of one output window minus one)

    std::vector<Stage> stages;
    juce::AudioBuffer<float> passThrough; // the 1x block, when there are no stages
    std::vector<float> convolution;       // one channel's filter output on the way up
    size_t maxSamples = 0;
    bool isReady = false;

    // The fractional delay: a first-order Thiran all-pass behind a whole number of samples, per channel.
    void delayChannel(float* samples, size_t numSamples, size_t channel) noexcept;

    float fractionalDelay = 0.0f;
    int delayWhole = 0;
    float delayFraction = 0.0f;
    float allpassCoefficient = 0.0f;
    std::vector<float> delayInputs;  // per channel: the last delayWhole + 1 inputs, oldest first, then room for a block
    std::vector<float> delayOutputs; // per channel: the last output
    size_t delayStride = 0;
};
