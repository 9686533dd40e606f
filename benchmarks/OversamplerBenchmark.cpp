// Up- and downsampling of one 512-sample stereo block at 8x (three half-band stages), JUCE's oversampler against
// ours, run side by side so that both meet the same machine load. The counter is the share of real time at 48 kHz.

#include "dsp/HalfBandOversampler.h"

#include <benchmark/benchmark.h>

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <random>

namespace
{
// Each row builds one oversampler through a factory, so both sides get the same three stages, the
// same half-band filter targets and the same 512-sample block, then runs one block of seeded noise
// up to 8x and back down in place on every iteration. The load counter is seconds of work per
// second of audio.
constexpr size_t blockSize = 512;
constexpr int stages = 3;

std::unique_ptr<juce::dsp::Oversampling<float>> makeJuce()
{
    auto oversampling = std::make_unique<juce::dsp::Oversampling<float>>(2);
    oversampling->clearOversamplingStages();
    // Each of the three stages takes its transition width and stopband from HalfBandOversampler's
    // constants, so JUCE's filters are built to the same targets as ours.
    for (int i = 0; i < stages; ++i)
        oversampling->addOversamplingStage(juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                           HalfBandOversampler::transitionWidth, HalfBandOversampler::stopbandDecibels,
                                           HalfBandOversampler::transitionWidth, HalfBandOversampler::stopbandDecibels);
    oversampling->setUsingIntegerLatency(true);
    oversampling->initProcessing(blockSize);
    return oversampling;
}

std::unique_ptr<HalfBandOversampler> makeOurs()
{
    auto oversampler = std::make_unique<HalfBandOversampler>(2, stages);
    oversampler->initProcessing(blockSize);
    return oversampler;
}

template <typename Make>
void upAndDown(benchmark::State& state, Make make)
{
    auto oversampler = make();
    juce::AudioBuffer<float> buffer(2, static_cast<int>(blockSize));
    std::mt19937 generator(1);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < static_cast<int>(blockSize); ++i)
            buffer.setSample(channel, i, noise(generator));

    juce::dsp::AudioBlock<float> block(buffer);
    for (auto _ : state)
    {
        // The upsampled block is never read, so DoNotOptimize on its first channel keeps the
        // upsampling work from being dropped.
        auto up = oversampler->processSamplesUp(block);
        benchmark::DoNotOptimize(up.getChannelPointer(0));
        oversampler->processSamplesDown(block);
        benchmark::ClobberMemory();
    }
    // Each iteration covers 512 / 48000 s, about 10.7 ms, of audio; an iteration of 107 µs gives a
    // load of about 0.01.
    state.counters["load"] =
        benchmark::Counter(static_cast<double>(blockSize) / 48000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_CAPTURE(upAndDown, juce, makeJuce)->Name("Oversampler8x/stereo512/juce")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(upAndDown, ours, makeOurs)->Name("Oversampler8x/stereo512/halfBand")->Unit(benchmark::kMicrosecond);
