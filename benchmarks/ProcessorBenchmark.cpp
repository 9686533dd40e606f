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

// Three active modes at 24 dB/oct with ping-pong, per oversampling factor, prepared at 48 kHz with 512-sample blocks;
// the modes whose letters are in `muted` muted.
void setUp(AudioPluginAudioProcessor& processor, int factor, const std::string& muted = "")
{
    setPlain(processor, "Oversampling", static_cast<float>(factor));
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
        setPlain(processor, mode + "Mute", muted.find(letters[m]) != std::string::npos ? 1.0f : 0.0f);
        setPlain(processor, mode + "Solo", 0.0f);
        setPlain(processor, mode + "Gain", 0.0f);
    }
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);
}

juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> noise(2, blockSize * 64);
    juce::Random random(1);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample(channel, i, random.nextFloat() - 0.5f);
    return noise;
}

// Blocks of noise through the processor; "cpu_percent" is the share of one core that real time needs. Blocks processed
// before the timed ones (`settlingBlocks`) count in "blocks", as scripts/count-instructions.sh expects.
void timeNoiseBlocks(benchmark::State& state, AudioPluginAudioProcessor& processor,
                     const juce::AudioBuffer<float>* noise, int settlingBlocks = 0)
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (noise != nullptr)
        {
            buffer.copyFrom(0, 0, *noise, 0, position, blockSize);
            buffer.copyFrom(1, 0, *noise, 1, position, blockSize);
            position = (position + blockSize) % noise->getNumSamples();
        }
        else
        {
            buffer.clear();
        }
        state.ResumeTiming();
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    state.counters["cpu_percent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * blockSize / sampleRate / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["blocks"] = static_cast<double>(state.iterations() + settlingBlocks);
    state.SetLabel(std::to_string(1 << state.range(0)) + "x");
}

// The whole processor at 48 kHz, stereo, 512-sample blocks of noise, three active modes, per oversampling factor.
void wholeProcessor(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    setUp(processor, static_cast<int>(state.range(0)));
    const auto noise = makeNoise();
    timeNoiseBlocks(state, processor, &noise);
}

// The same with modes B and C muted: one mode heard, two running on unheard.
void oneModeTwoMuted(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    setUp(processor, static_cast<int>(state.range(0)), "BC");
    const auto noise = makeNoise();
    timeNoiseBlocks(state, processor, &noise);
}

// The three modes of wholeProcessor given silence after a second of noise, once their repeats have died away and
// all three rest. The blocks of the dying tail count in "blocks": the cost of a block at rest is the difference
// between two counts with different numbers of timed blocks (count-instructions.sh -n).
void silenceAfterTail(benchmark::State& state)
{
    AudioPluginAudioProcessor processor;
    setUp(processor, static_cast<int>(state.range(0)));
    const auto noise = makeNoise();
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    int settlingBlocks = 0;
    const int noiseBlocks = static_cast<int>(sampleRate) / blockSize;
    const int longest = static_cast<int>(600.0 * sampleRate) / blockSize;
    const auto& engine = processor.getDelayEngine();
    const auto allRest = [&engine]
    { return engine.getMode(0).isResting() && engine.getMode(1).isResting() && engine.getMode(2).isResting(); };
    for (; settlingBlocks < longest && (settlingBlocks < noiseBlocks || !allRest()); ++settlingBlocks)
    {
        if (settlingBlocks < noiseBlocks)
        {
            const int position = (settlingBlocks * blockSize) % noise.getNumSamples();
            buffer.copyFrom(0, 0, noise, 0, position, blockSize);
            buffer.copyFrom(1, 0, noise, 1, position, blockSize);
        }
        else
        {
            buffer.clear();
        }
        processor.processBlock(buffer, midi);
    }
    if (!allRest())
        state.SkipWithError("the modes did not come to rest");
    state.counters["settling_seconds"] = settlingBlocks * blockSize / sampleRate;
    timeNoiseBlocks(state, processor, nullptr, settlingBlocks);
}
} // namespace

namespace
{
const bool wholeProcessorRegistered = []
{
    for (auto* rows : { benchmark::RegisterBenchmark("wholeProcessor", wholeProcessor),
                        benchmark::RegisterBenchmark("oneModeTwoMuted", oneModeTwoMuted),
                        benchmark::RegisterBenchmark("silenceAfterTail", silenceAfterTail) })
    {
        rows->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();
        if (const auto fixed = fixedBenchmarkIterations())
            rows->Iterations(*fixed);
    }
    return true;
}();
} // namespace
