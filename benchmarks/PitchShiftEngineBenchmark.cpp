// Cost of the whole processor with all three modes on the pitch-shift character (+7 semitones, formant +3,
// ping-pong, feedback 0.6), at 1x and 8x oversampling.
// Each iteration is one 512-sample host block at 48 kHz; the counters give the mean and the worst block as a
// share of the block's real-time duration (1 = one core fully busy).

#include "BenchmarkIterations.h"

#include "processor/AudioPluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <utility>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void setParameter(AudioPluginAudioProcessor& processor, const juce::String& id, float plainValue)
{
    for (auto* candidate : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(candidate))
            if (ranged->getParameterID() == id)
            {
                ranged->setValueNotifyingHost(ranged->convertTo0to1(plainValue));
                return;
            }
    throw std::invalid_argument("no parameter " + id.toStdString());
}

void pitchShiftModes(benchmark::State& state)
{
    const auto oversampling = static_cast<float>(state.range(0)); // 0 = 1x ... 3 = 8x
    AudioPluginAudioProcessor processor;
    for (const char* mode : { "A", "B", "C" })
    {
        const juce::String prefix = juce::String("Mode ") + mode + " ";
        setParameter(processor, prefix + "Character", static_cast<float>(state.range(1)));
        setParameter(processor, prefix + "Pitch Shift Semitones", 7.0f);
        setParameter(processor, prefix + "Pitch Shift Formant", 3.0f);
        setParameter(processor, prefix + "Pitch Shift Mix", 1.0f);
        setParameter(processor, prefix + "Delay Type", 1.0f);
        setParameter(processor, prefix + "Feedback", 0.6f);
        setParameter(processor, prefix + "Mute", 0.0f);
        setParameter(processor, prefix + "Solo", 0.0f);
    }
    setParameter(processor, "Oversampling", oversampling);
    processor.setRateAndBufferSizeDetails(rate, blockSize);
    processor.prepareToPlay(rate, blockSize);

    // Noise under a slow swell, so the shifters never rest in their silent pass-through.
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    size_t position = 0;
    const auto fill = [&]
    {
        for (int i = 0; i < blockSize; ++i, ++position)
        {
            const float swell = 0.6f + 0.4f * static_cast<float>(std::sin(static_cast<double>(position) * 1e-4));
            buffer.setSample(0, i, swell * noise(generator));
            buffer.setSample(1, i, swell * noise(generator));
        }
    };

    // Two seconds to settle: the oversampling switch, the first intervals and the feedback build-up.
    int64_t processed = 0;
    for (int block = 0; block < static_cast<int>(2.0 * rate / blockSize); ++block)
    {
        fill();
        processor.processBlock(buffer, midi);
        ++processed;
    }

    const double blockSeconds = blockSize / rate;
    double total = 0.0;
    double worst = 0.0;
    int64_t blocks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fill();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock(buffer, midi);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        total += seconds;
        worst = std::max(worst, seconds);
        ++blocks;
    }
    processed += blocks;
    processor.releaseResources();

    state.counters["mean_load"] = blocks > 0 ? total / static_cast<double>(blocks) / blockSeconds : 0.0;
    state.counters["worst_block_load"] = worst / blockSeconds;
    state.counters["blocks"] = static_cast<double>(processed);
}
} // namespace

// About 21 s of audio at 1x and 5 s at 8x, enough to cover many shifter intervals in every mode. The second
// argument is the character: 3 is Pitch Shift; 5 (Bitcrusher) gives the same engine without the shifters, for
// comparison.
BENCHMARK(pitchShiftModes)
    ->Name("Engine/PitchShift3Modes+7st+3formant/PingPong/Feedback0.6/1x")
    ->Args({ 0, 3 })
    ->Iterations(benchmarkIterations(2000))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pitchShiftModes)
    ->Name("Engine/PitchShift3Modes+7st+3formant/PingPong/Feedback0.6/8x")
    ->Args({ 3, 3 })
    ->Iterations(benchmarkIterations(500))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pitchShiftModes)
    ->Name("Engine/Bitcrusher3Modes/PingPong/Feedback0.6/1x")
    ->Args({ 0, 5 })
    ->Iterations(benchmarkIterations(2000))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pitchShiftModes)
    ->Name("Engine/Bitcrusher3Modes/PingPong/Feedback0.6/8x")
    ->Args({ 3, 5 })
    ->Iterations(benchmarkIterations(500))
    ->Unit(benchmark::kMicrosecond);

// The same engine with each of the other characters in all three modes (default character values), at 1x and 8x.
namespace
{
const bool characterRowsRegistered = []
{
    const std::pair<int, const char*> characters[] = { { 0, "Tube" },           { 1, "BBD" },       { 2, "Saturation" },
                                                       { 4, "FrequencyShift" }, { 6, "Disperser" }, { 7, "Flanger" },
                                                       { 8, "Chorus" },         { 9, "Flutter" } };
    for (const auto& [character, name] : characters)
        for (const auto& [stages, factor, iterations] : { std::tuple{ 0, "1x", 2000 }, std::tuple{ 3, "8x", 500 } })
            benchmark::RegisterBenchmark(
                (std::string("Engine/") + name + "3Modes/PingPong/Feedback0.6/" + factor).c_str(), pitchShiftModes)
                ->Args({ stages, character })
                ->Iterations(benchmarkIterations(iterations))
                ->Unit(benchmark::kMicrosecond);
    return true;
}();
} // namespace
