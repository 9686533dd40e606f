#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// Where a short burst comes back: the lag at which the output matches the burst best, searched between two lags.
namespace echo_measurement
{
constexpr double sampleRate = 48000.0;
// At the defaults every mode repeats a quarter note at the tempo used without a host tempo (120 BPM).
constexpr double defaultEchoSeconds = 0.5;

// A 150 Hz burst (the band-pass filters' default centre) of 20 ms under a Hann window, at the start of `length`
// samples of silence.
inline std::vector<float> burst(size_t length)
{
    std::vector<float> signal(length, 0.0f);
    const size_t size = static_cast<size_t>(0.02 * sampleRate);
    for (size_t i = 0; i < size && i < length; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(size));
        signal[i] =
            static_cast<float>(0.5 * window * std::sin(2.0 * M_PI * 150.0 * static_cast<double>(i) / sampleRate));
    }
    return signal;
}

struct Match
{
    size_t lag = 0;
    double strength = 0.0; // the correlation at that lag, relative to the burst's own energy
};

inline Match bestLag(const std::vector<float>& input, const std::vector<float>& output, size_t from, size_t to)
{
    const size_t size = static_cast<size_t>(0.02 * sampleRate);
    double energy = 0.0;
    for (size_t i = 0; i < size; ++i)
        energy += static_cast<double>(input[i]) * input[i];
    Match best;
    for (size_t lag = from; lag < to && lag + size <= output.size(); ++lag)
    {
        double sum = 0.0;
        for (size_t i = 0; i < size; ++i)
            sum += static_cast<double>(input[i]) * output[lag + i];
        if (std::abs(sum) / energy > best.strength)
            best = { lag, std::abs(sum) / energy };
    }
    return best;
}
} // namespace echo_measurement
