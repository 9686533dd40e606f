#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

// Test signals and measurements on rendered audio, shared by every test that listens to what comes out.
namespace signal_analysis
{
using Signal = std::vector<float>;

// ---- Signals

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

// Uniform white noise between -amplitude and amplitude, the same for the same seed.
inline Signal noise(size_t length, unsigned seed, float amplitude = 0.5f)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    Signal result(length);
    for (auto& v : result)
        v = uniform(generator);
    return result;
}

// ---- Levels

inline double rms(const float* samples, size_t length)
{
    double sum = 0.0;
    for (size_t i = 0; i < length; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return length > 0 ? std::sqrt(sum / static_cast<double>(length)) : 0.0;
}

inline double rms(const Signal& x, size_t start, size_t length)
{
    return rms(x.data() + start, length);
}

inline double peak(const Signal& x, size_t start, size_t length)
{
    double result = 0.0;
    for (size_t i = start; i < start + length; ++i)
        result = std::max(result, std::abs(static_cast<double>(x[i])));
    return result;
}

// Index of the largest magnitude in [from, to), the first one on ties.
inline size_t peakIndex(const Signal& samples, size_t from = 0, size_t to = std::numeric_limits<size_t>::max())
{
    size_t best = from;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        if (std::abs(samples[i]) > std::abs(samples[best]))
            best = i;
    return best;
}

// A ratio in decibels; ratios below `floor` read as the floor.
inline double decibels(double ratio, double floor = 1e-30)
{
    return 20.0 * std::log10(std::max(ratio, floor));
}

// ---- Spectra

// Amplitude of the component at `frequency` under a Hann window (a sine of amplitude a reads a).
inline double amplitudeAt(const float* samples, size_t length, double frequency, double sampleRate)
{
    // Rotating phasors instead of a sine and cosine per sample.
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * frequency / sampleRate);
    const std::complex<double> windowStep = std::polar(1.0, 2.0 * std::numbers::pi / static_cast<double>(length));
    std::complex<double> phasor(1.0, 0.0);
    std::complex<double> windowPhasor(1.0, 0.0);
    std::complex<double> sum;
    double windowSum = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * windowPhasor.real();
        sum += (w * samples[i]) * phasor;
        windowSum += w;
        phasor *= step;
        windowPhasor *= windowStep;
    }
    return 2.0 * std::abs(sum) / windowSum;
}

// Amplitude of the component at one frequency, through a four-term Blackman-Harris window (side lobes below -92 dB),
// for measurements that need a deep floor next to a strong tone.
inline double toneAmplitude(const Signal& x, double frequency, double sampleRate, size_t start, size_t length)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    const auto omega = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (size_t i = 0; i < length; ++i)
    {
        const auto phase = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length - 1);
        const auto window =
            0.35875 - 0.48829 * std::cos(phase) + 0.14128 * std::cos(2.0 * phase) - 0.01168 * std::cos(3.0 * phase);
        const auto n = static_cast<double>(start + i);
        sum += window * static_cast<double>(x[start + i]) * std::polar(1.0, -omega * n);
        windowSum += window;
    }
    return 2.0 * std::abs(sum) / windowSum;
}

// Frequency of the strongest component between low and high, searched in steps of `resolution` Hz.
inline double dominantFrequency(const float* samples, size_t length, double sampleRate, double low, double high,
                                double resolution = 1.0)
{
    double best = low;
    double bestAmplitude = -1.0;
    for (double f = low; f <= high; f += resolution)
    {
        const double a = amplitudeAt(samples, length, f, sampleRate);
        if (a > bestAmplitude)
        {
            bestAmplitude = a;
            best = f;
        }
    }
    return best;
}

// Fundamental frequency between low and high Hz: the shortest lag whose normalised autocorrelation is a local
// maximum above 0.9, refined by a parabola through its neighbours. 0 when there is none.
inline double periodicFrequency(const float* samples, size_t length, double sampleRate, double low, double high)
{
    const auto shortest = static_cast<size_t>(sampleRate / high);
    const auto longest = static_cast<size_t>(sampleRate / low) + 1;
    if (longest + 1 >= length)
        return 0.0;
    const size_t span = length - longest - 1;
    const auto correlation = [&](size_t lag)
    {
        double cross = 0.0, a = 0.0, b = 0.0;
        for (size_t i = 0; i < span; ++i)
        {
            cross += static_cast<double>(samples[i]) * samples[i + lag];
            a += static_cast<double>(samples[i]) * samples[i];
            b += static_cast<double>(samples[i + lag]) * samples[i + lag];
        }
        return cross / std::sqrt(std::max(a * b, 1e-300));
    };
    for (size_t lag = std::max<size_t>(shortest, 2); lag < longest; ++lag)
    {
        const double here = correlation(lag);
        if (here < 0.9)
            continue;
        const double before = correlation(lag - 1);
        const double after = correlation(lag + 1);
        if (here >= before && here >= after)
        {
            const double curvature = before - 2.0 * here + after;
            const double shift = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
            return sampleRate / (static_cast<double>(lag) + shift);
        }
    }
    return 0.0;
}

// Amplitude-weighted mean frequency of the spectrum up to `high`, from amplitudes in steps of `step` Hz.
inline double spectralCentroid(const float* samples, size_t length, double sampleRate, double high, double step)
{
    double weighted = 0.0;
    double total = 0.0;
    for (double f = step; f <= high; f += step)
    {
        const double a = amplitudeAt(samples, length, f, sampleRate);
        weighted += f * a;
        total += a;
    }
    return total > 0.0 ? weighted / total : 0.0;
}

// ---- Echoes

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
} // namespace signal_analysis
