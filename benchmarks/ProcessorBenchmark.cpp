#include "BenchmarkIterations.h"

#include "processor/AudioPluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setPlain(AudioPluginAudioProcessor& processor, const std::string& id, float value)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            if (ranged->getParameterID() == juce::String(id))
                ranged->setValueNotifyingHost(ranged->convertTo0to1(value));
}

// The whole processor at 48 kHz, stereo, 512-sample blocks of noise, three active modes at 24 dB/oct with
// ping-pong, per oversampling factor. "cpu_percent" is the share of one core that real time needs.
void wholeProcessor(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    const float oversampling = static_cast<float>(state.range(0));
    setPlain(processor, "Oversampling", oversampling);
    setPlain(processor, "Mix", 0.5f);
    const float frequencies[] = { 300.0f, 1200.0f, 5000.0f };
    const char* letters[] = { "A", "B", "C" };
    for (int m = 0; m < 3; ++m)
    {
        const std::string mode = std::string("Mode ") + letters[m] + " ";
        setPlain(processor, mode + "Slope", 3.0f);
        setPlain(processor, mode + "Delay Type", 1.0f);
        setPlain(processor, mode + "Freq", frequencies[m]);
        setPlain(processor, mode + "Q", 2.0f);
        setPlain(processor, mode + "Feedback", 0.6f);
        setPlain(processor, mode + "Mute", 0.0f);
        setPlain(processor, mode + "Solo", 0.0f);
        setPlain(processor, mode + "Gain", 0.0f);
    }
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    juce::AudioBuffer<float> noise(2, blockSize * 64);
    juce::Random random(1);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample(channel, i, random.nextFloat() - 0.5f);

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        buffer.copyFrom(0, 0, noise, 0, position, blockSize);
        buffer.copyFrom(1, 0, noise, 1, position, blockSize);
        position = (position + blockSize) % noise.getNumSamples();
        state.ResumeTiming();
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.counters["cpu_percent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * blockSize / sampleRate / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["blocks"] = static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(1 << state.range(0)) + "x");
}
} // namespace

namespace
{
const bool wholeProcessorRegistered = []
{
    auto* rows = benchmark::RegisterBenchmark("wholeProcessor", wholeProcessor)
                     ->DenseRange(0, 3)
                     ->Unit(benchmark::kMicrosecond)
                     ->UseRealTime();
    if (const auto fixed = fixedBenchmarkIterations())
        rows->Iterations(*fixed);
    return true;
}();
} // namespace
