#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <algorithm>
#include <complex>
#include <cstddef>
#include <functional>
#include <numbers>
#include <vector>

// Signals and measurements for the character unit tests: units run one stereo frame at a time, as inside the
// feedback loop.
namespace charactertest
{
using Signal = std::vector<float>;

inline Signal sine(double frequency, double sampleRate, size_t length, double amplitude = 1.0, double phase = 0.0)
{
    Signal result(length);
    for (size_t i = 0; i < length; ++i)
        result[i] = static_cast<float>(
            amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate + phase));
    return result;
}

inline Signal impulse(size_t length, size_t at = 0, float value = 1.0f)
{
    Signal result(length, 0.0f);
    if (at < length)
        result[at] = value;
    return result;
}

// Runs a frame function over two channels in place.
inline void runFrames(Signal& left, Signal& right, const std::function<void(float*)>& step)
{
    for (size_t i = 0; i < left.size(); ++i)
    {
        float frame[2] = {left[i], right[i]};
        step(frame);
        left[i] = frame[0];
        right[i] = frame[1];
    }
}

// One stereo frame through a unit that processes a replacing context.
template <typename Unit>
void processFrame(Unit& unit, float* frame)
{
    float* channels[] = {frame, frame + 1};
    juce::dsp::AudioBlock<float> block(channels, 2, 1);
    unit.process(juce::dsp::ProcessContextReplacing<float>(block));
}

template <typename Unit>
void runUnit(Unit& unit, Signal& left, Signal& right)
{
    runFrames(left, right, [&unit](float* frame) { processFrame(unit, frame); });
}

// Amplitude of the component at one frequency, through a four-term Blackman-Harris window (side lobes below -92 dB).
inline double toneAmplitude(const Signal& x, double frequency, double sampleRate, size_t start, size_t length)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    const auto omega = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (size_t i = 0; i < length; ++i)
    {
        const auto phase = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length - 1);
        const auto window = 0.35875 - 0.48829 * std::cos(phase) + 0.14128 * std::cos(2.0 * phase)
                            - 0.01168 * std::cos(3.0 * phase);
        const auto n = static_cast<double>(start + i);
        sum += window * static_cast<double>(x[start + i]) * std::polar(1.0, -omega * n);
        windowSum += window;
    }
    return 2.0 * std::abs(sum) / windowSum;
}

inline double rms(const Signal& x, size_t start, size_t length)
{
    double sum = 0.0;
    for (size_t i = start; i < start + length; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(length));
}

inline double peak(const Signal& x, size_t start, size_t length)
{
    double result = 0.0;
    for (size_t i = start; i < start + length; ++i)
        result = std::max(result, std::abs(static_cast<double>(x[i])));
    return result;
}

// Positions (in samples after each impulse, as the centroid of the echo) of the echoes of an impulse train with a
// spacing; the echo of each impulse is looked for in the window before the next impulse.
inline std::vector<double> echoDelays(const Signal& output, size_t spacing, size_t firstImpulse, double dryShare)
{
    std::vector<double> delays;
    for (size_t at = firstImpulse; at + spacing <= output.size(); at += spacing)
    {
        double weight = 0.0, moment = 0.0;
        for (size_t k = 0; k < spacing; ++k)
        {
            auto value = static_cast<double>(output[at + k]);
            if (k == 0)
                value -= dryShare;
            weight += value;
            moment += value * static_cast<double>(k);
        }
        if (weight > 1e-6)
            delays.push_back(moment / weight);
    }
    return delays;
}
} // namespace charactertest
