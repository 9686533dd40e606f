#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

// Measurements on rendered audio shared by the DSP tests.
namespace signal_analysis
{
inline std::vector<float> sine(double frequency, double sampleRate, size_t length, float amplitude = 0.5f)
{
    std::vector<float> samples(length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / sampleRate));
    return samples;
}

inline double rms(const float* samples, size_t length)
{
    double sum = 0.0;
    for (size_t i = 0; i < length; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return length > 0 ? std::sqrt(sum / static_cast<double>(length)) : 0.0;
}

inline double decibels(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-30));
}

// Amplitude of the component at `frequency` under a Hann window (a sine of amplitude a reads a).
inline double amplitudeAt(const float* samples, size_t length, double frequency, double sampleRate)
{
    // Rotating phasors instead of a sine and cosine per sample.
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI * frequency / sampleRate);
    const std::complex<double> windowStep = std::polar(1.0, 2.0 * M_PI / static_cast<double>(length));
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
} // namespace signal_analysis
