// Cost of one stereo pitch shifter (+7 semitones, formant +3, fully shifted) on noise, at the engine rates of 1x
// and 8x oversampling at 48 kHz. The counter is the share of real time that processing takes.

#include "dsp/pitch/PitchShifter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
void pitchShifterAlone(benchmark::State& state)
{
    const auto rate = static_cast<double>(state.range(0));
    constexpr size_t length = 4096;
    PitchShifter shifter(1u);
    shifter.setParameters(7.0f, 3.0f, 1.0f);
    shifter.prepare(rate, 2);

    std::mt19937 generator(1);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    std::vector<float> left(length), right(length);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < length; ++i)
        {
            left[i] = noise(generator);
            right[i] = noise(generator);
        }
        state.ResumeTiming();
        float* channels[] = { left.data(), right.data() };
        juce::dsp::AudioBlock<float> block(channels, 2, length);
        shifter.processBlock(block);
        benchmark::DoNotOptimize(left.data());
    }
    state.counters["load"] =
        benchmark::Counter(static_cast<double>(length) / rate * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(pitchShifterAlone)->Name("PitchShifter/stereo/48kHz")->Arg(48000)->Unit(benchmark::kMicrosecond);
BENCHMARK(pitchShifterAlone)->Name("PitchShifter/stereo/384kHz")->Arg(384000)->Unit(benchmark::kMicrosecond);
