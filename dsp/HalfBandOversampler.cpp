#include "dsp/HalfBandOversampler.h"

#include "dsp/FourLanes.h"
#include "dsp/ProcessorFeatures.h"

#include <algorithm>
#include <cmath>

namespace
{
using fourLanes::Lanes;
using fourLanes::load;
using fourLanes::store;
constexpr size_t lanes = fourLanes::count;

// y[t] = sum over m = 0 .. numTaps - 1 of taps[m] * (x[t + m] + x[t + span - m]), with span = 2 numTaps - 1:
// x holds span samples of history in front of the newest sample of the first window, x[span]. Each sum starts
// from zero and adds the pairs in tap order, one output sample per lane; a tile of four vectors of outputs keeps
// its sums in registers while the taps are walked.
// Not for Windows builds, whose compiler does not keep eight-lane values on the stack aligned.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define TESSEL_HALF_BAND_AVX 1
// The same sums eight outputs to a register, for processors with AVX (chosen at run time; the build's baseline is
// four-lane SSE). Each output is still its own sum in tap order, so the results are the same bits.
typedef float WideLanes __attribute__((vector_size(32), aligned(alignof(float)), may_alias));

__attribute__((target("avx"))) void convolveHalfBandWide(const float* __restrict x, float* __restrict y, size_t count,
                                                         const float* __restrict taps, size_t numTaps) noexcept
{
    constexpr size_t wide = sizeof(WideLanes) / sizeof(float);
    constexpr size_t tileSize = 4 * wide;
    const size_t span = 2 * numTaps - 1;
    size_t t = 0;
    for (; t + tileSize <= count; t += tileSize)
    {
        WideLanes sum0{}, sum1{}, sum2{}, sum3{};
        for (size_t m = 0; m < numTaps; ++m)
        {
            const float tap = taps[m];
            const float* older = x + t + m;
            const float* newer = x + t + span - m;
            sum0 += ((*reinterpret_cast<const WideLanes*>(older)) + (*reinterpret_cast<const WideLanes*>(newer))) * tap;
            sum1 += ((*reinterpret_cast<const WideLanes*>(older + wide))
                     + (*reinterpret_cast<const WideLanes*>(newer + wide)))
                    * tap;
            sum2 += ((*reinterpret_cast<const WideLanes*>(older + 2 * wide))
                     + (*reinterpret_cast<const WideLanes*>(newer + 2 * wide)))
                    * tap;
            sum3 += ((*reinterpret_cast<const WideLanes*>(older + 3 * wide))
                     + (*reinterpret_cast<const WideLanes*>(newer + 3 * wide)))
                    * tap;
        }
        *reinterpret_cast<WideLanes*>(y + t) = sum0;
        *reinterpret_cast<WideLanes*>(y + t + wide) = sum1;
        *reinterpret_cast<WideLanes*>(y + t + 2 * wide) = sum2;
        *reinterpret_cast<WideLanes*>(y + t + 3 * wide) = sum3;
    }
    for (; t + wide <= count; t += wide)
    {
        WideLanes sum{};
        for (size_t m = 0; m < numTaps; ++m)
            sum += ((*reinterpret_cast<const WideLanes*>(x + t + m))
                    + (*reinterpret_cast<const WideLanes*>(x + t + span - m)))
                   * taps[m];
        *reinterpret_cast<WideLanes*>(y + t) = sum;
    }
    for (; t < count; ++t)
    {
        float sum = 0.0f;
        for (size_t m = 0; m < numTaps; ++m)
            sum += (x[t + m] + x[t + span - m]) * taps[m];
        y[t] = sum;
    }
}

#endif

void convolveHalfBand(const float* __restrict x, float* __restrict y, size_t count, const float* __restrict taps,
                      size_t numTaps) noexcept
{
#if TESSEL_HALF_BAND_AVX
    if (processorHasAvx)
    {
        convolveHalfBandWide(x, y, count, taps, numTaps);
        return;
    }
#endif
    constexpr size_t tileSize = 4 * lanes;
    const size_t span = 2 * numTaps - 1;
    size_t t = 0;
    for (; t + tileSize <= count; t += tileSize)
    {
        Lanes sum0{}, sum1{}, sum2{}, sum3{};
        for (size_t m = 0; m < numTaps; ++m)
        {
            const float tap = taps[m];
            const float* older = x + t + m;
            const float* newer = x + t + span - m;
            sum0 += (load(older) + load(newer)) * tap;
            sum1 += (load(older + lanes) + load(newer + lanes)) * tap;
            sum2 += (load(older + 2 * lanes) + load(newer + 2 * lanes)) * tap;
            sum3 += (load(older + 3 * lanes) + load(newer + 3 * lanes)) * tap;
        }
        store(y + t, sum0);
        store(y + t + lanes, sum1);
        store(y + t + 2 * lanes, sum2);
        store(y + t + 3 * lanes, sum3);
    }
    for (; t + lanes <= count; t += lanes)
    {
        Lanes sum{};
        for (size_t m = 0; m < numTaps; ++m)
            sum += (load(x + t + m) + load(x + t + span - m)) * taps[m];
        store(y + t, sum);
    }
    for (; t < count; ++t)
    {
        float sum = 0.0f;
        for (size_t m = 0; m < numTaps; ++m)
            sum += (x[t + m] + x[t + span - m]) * taps[m];
        y[t] = sum;
    }
}

// Moves the last `keep` samples before x + count to the front.
void keepHistory(float* x, size_t count, size_t keep) noexcept
{
    std::copy(x + count, x + count + keep, x);
}
} // namespace

HalfBandOversampler::HalfBandOversampler(size_t channels, int stageCount)
    : numChannels(std::max<size_t>(1, channels)), numStages(std::max(0, stageCount))
{
    if (numStages == 0)
        return;

    // A half-band filter of length 4k + 3: every other tap but the centre is zero, the rest are symmetric.
    const auto design =
        juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod(transitionWidth, stopbandDecibels);
    const float* fir = design->getRawCoefficients();
    filterOrder = design->getFilterOrder();
    const size_t length = filterOrder + 1;
    const size_t centre = length / 2;
    jassert(length % 4 == 3);
    for (size_t k = 0; k < centre; k += 2)
        pairTaps.push_back(fir[k]);
    centreTap = fir[centre];
    history = 2 * pairTaps.size() - 1;
    stages.resize(static_cast<size_t>(numStages));
}

void HalfBandOversampler::initProcessing(size_t maxSamplesBeforeOversampling)
{
    maxSamples = std::max<size_t>(1, maxSamplesBeforeOversampling);
    const int channels = static_cast<int>(numChannels);
    if (numStages == 0)
        passThrough.setSize(channels, static_cast<int>(maxSamples), false, false, true);

    for (size_t k = 0; k < stages.size(); ++k)
    {
        auto& stage = stages[k];
        const size_t inputSamples = maxSamples << k;
        stage.buffer.setSize(channels, static_cast<int>(2 * inputSamples), false, false, true);
        stage.channelStride = history + inputSamples;
        for (auto* state : { &stage.upInput, &stage.downEven, &stage.downOdd })
            state->assign(numChannels * stage.channelStride, 0.0f);
    }
    if (numStages > 0)
        convolution.assign(maxSamples << (numStages - 1), 0.0f);

    // Integer latency: a fractional delay tops the filters' delay up to whole samples. Thiran delays below
    // about 0.618 samples are poor, so a whole sample is added to those.
    const float latency = getUncompensatedLatency();
    fractionalDelay = 1.0f - (latency - std::floor(latency));
    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;
    // A delay of d samples reads the input d samples back, and for a fraction that is not 0 the all-pass between it
    // and the one before; a fraction below 0.618 borrows a whole sample.
    delayWhole = static_cast<int>(std::floor(fractionalDelay));
    delayFraction = fractionalDelay - static_cast<float>(delayWhole);
    if (delayFraction < 0.618f && delayWhole >= 1)
    {
        delayFraction++;
        delayWhole--;
    }
    allpassCoefficient = (1 - delayFraction) / (1 + delayFraction);
    delayStride = static_cast<size_t>(delayWhole) + 1 + maxSamples;
    delayInputs.assign(numChannels * delayStride, 0.0f);
    delayOutputs.assign(numChannels, 0.0f);

    isReady = true;
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    if (isReady)
    {
        passThrough.clear();
        for (auto& stage : stages)
        {
            stage.buffer.clear();
            for (auto* state : { &stage.upInput, &stage.downEven, &stage.downOdd })
                std::fill(state->begin(), state->end(), 0.0f);
        }
    }
    std::fill(delayInputs.begin(), delayInputs.end(), 0.0f);
    std::fill(delayOutputs.begin(), delayOutputs.end(), 0.0f);
}

float HalfBandOversampler::getUncompensatedLatency() const noexcept
{
    // Each stage delays by its up and down filters' half orders at its own rate.
    float latency = 0.0f;
    size_t order = 1;
    for (int k = 0; k < numStages; ++k)
    {
        order *= 2;
        latency += static_cast<float>(filterOrder + filterOrder) * 0.5f / static_cast<float>(order);
    }
    return latency;
}

float HalfBandOversampler::getLatencyInSamples() const noexcept
{
    return getUncompensatedLatency() + fractionalDelay;
}

juce::dsp::AudioBlock<float>
HalfBandOversampler::processSamplesUp(const juce::dsp::AudioBlock<const float>& inputBlock) noexcept
{
    if (!isReady)
        return {};

    jassert(inputBlock.getNumChannels() <= numChannels && inputBlock.getNumSamples() <= maxSamples);
    const size_t channels = std::min(inputBlock.getNumChannels(), numChannels);
    const size_t numSamples = std::min(inputBlock.getNumSamples(), maxSamples);

    if (numStages == 0)
    {
        for (size_t channel = 0; channel < channels; ++channel)
            passThrough.copyFrom(static_cast<int>(channel), 0, inputBlock.getChannelPointer(channel),
                                 static_cast<int>(numSamples));
        return { passThrough.getArrayOfWritePointers(), channels, numSamples };
    }

    upsampleStage(stages[0], inputBlock.getSubBlock(0, numSamples), channels);
    for (size_t k = 1; k < stages.size(); ++k)
    {
        const juce::dsp::AudioBlock<const float> previous(stages[k - 1].buffer.getArrayOfReadPointers(), channels,
                                                          numSamples << k);
        upsampleStage(stages[k], previous, channels);
    }
    return { stages.back().buffer.getArrayOfWritePointers(), channels, numSamples << numStages };
}

void HalfBandOversampler::processSamplesDown(juce::dsp::AudioBlock<float>& outputBlock) noexcept
{
    if (!isReady)
        return;

    jassert(outputBlock.getNumChannels() <= numChannels && outputBlock.getNumSamples() <= maxSamples);
    const size_t channels = std::min(outputBlock.getNumChannels(), numChannels);
    const size_t numSamples = std::min(outputBlock.getNumSamples(), maxSamples);
    auto output = outputBlock.getSubsetChannelBlock(0, channels).getSubBlock(0, numSamples);

    if (numStages == 0)
    {
        output.copyFrom(passThrough, 0, 0, numSamples);
    }
    else
    {
        for (size_t k = stages.size() - 1; k > 0; --k)
        {
            juce::dsp::AudioBlock<float> lower(stages[k - 1].buffer.getArrayOfWritePointers(), channels,
                                               numSamples << k);
            downsampleStage(stages[k], lower, channels);
        }
        downsampleStage(stages[0], output, channels);
    }

    if (fractionalDelay > 0.0f)
        for (size_t channel = 0; channel < channels; ++channel)
            delayChannel(output.getChannelPointer(channel), numSamples, channel);
}

void HalfBandOversampler::delayChannel(float* samples, size_t numSamples, size_t channel) noexcept
{
    // input[k] is the input of sample k - (delayWhole + 1); the output of sample i is input[i + 1] (delayWhole samples
    // back) or, with a fraction, input[i] + a (input[i + 1] - the output before).
    float* input = delayInputs.data() + channel * delayStride;
    const size_t held = static_cast<size_t>(delayWhole) + 1;
    std::copy(samples, samples + numSamples, input + held);
    float last = delayOutputs[channel];
    const float a = allpassCoefficient;
    if (delayFraction == 0.0f)
    {
        for (size_t i = 0; i < numSamples; ++i)
            samples[i] = input[i + 1];
        if (numSamples > 0)
            last = samples[numSamples - 1];
    }
    else
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            last = input[i] + a * (input[i + 1] - last);
            samples[i] = last;
        }
    }
    delayOutputs[channel] = last;
    std::copy(input + numSamples, input + numSamples + held, input);
}

void HalfBandOversampler::upsampleStage(Stage& stage, const juce::dsp::AudioBlock<const float>& input,
                                        size_t channels) noexcept
{
    const size_t count = input.getNumSamples();
    const size_t numTaps = pairTaps.size();
    const float centre = centreTap;
    for (size_t channel = 0; channel < channels; ++channel)
    {
        float* x = stage.upInput.data() + channel * stage.channelStride;
        const float* __restrict source = input.getChannelPointer(channel);
        float* __restrict newest = x + history;
        for (size_t i = 0; i < count; ++i)
            newest[i] = 2.0f * source[i];

        convolveHalfBand(x, convolution.data(), count, pairTaps.data(), numTaps);

        // Even outputs come from the folded pairs, odd ones from the centre tap alone.
        float* __restrict out = stage.buffer.getWritePointer(static_cast<int>(channel));
        const float* __restrict filtered = convolution.data();
        const float* __restrict middle = x + numTaps;
        for (size_t i = 0; i < count; ++i)
        {
            out[2 * i] = filtered[i];
            out[2 * i + 1] = middle[i] * centre;
        }
        keepHistory(x, count, history);
    }
}

void HalfBandOversampler::downsampleStage(Stage& stage, juce::dsp::AudioBlock<float>& output, size_t channels) noexcept
{
    const size_t count = output.getNumSamples();
    const size_t numTaps = pairTaps.size();
    const float centre = centreTap;
    for (size_t channel = 0; channel < channels; ++channel)
    {
        const float* __restrict in = stage.buffer.getReadPointer(static_cast<int>(channel));
        float* even = stage.downEven.data() + channel * stage.channelStride;
        float* odd = stage.downOdd.data() + channel * stage.channelStride;
        float* __restrict newestEven = even + history;
        float* __restrict newestOdd = odd + numTaps;
        for (size_t i = 0; i < count; ++i)
        {
            newestEven[i] = in[2 * i];
            newestOdd[i] = in[2 * i + 1];
        }

        // The odd samples only meet the centre tap, numTaps samples later.
        float* __restrict out = output.getChannelPointer(channel);
        convolveHalfBand(even, out, count, pairTaps.data(), numTaps);
        const float* __restrict delayedOdd = odd;
        for (size_t i = 0; i < count; ++i)
            out[i] += delayedOdd[i] * centre;

        keepHistory(even, count, history);
        keepHistory(odd, count, numTaps);
    }
}
