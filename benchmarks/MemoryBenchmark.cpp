#include "processor/AudioPluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr int instancesPerRow = 4;
constexpr std::array<double, 3> sampleRates{ 44100.0, 48000.0, 96000.0 };

// The resident set of this process in bytes.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

void setPlain(AudioPluginAudioProcessor& processor, const juce::String& id, float value)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter))
            if (ranged->getParameterID() == id)
                ranged->setValueNotifyingHost(ranged->convertTo0to1(value));
}

// An instance as a host has it once it plays: prepared, with a few blocks of noise processed at the factor.
std::unique_ptr<AudioPluginAudioProcessor> playingInstance(double sampleRate, int factorIndex)
{
    auto processor = std::make_unique<AudioPluginAudioProcessor>();
    setPlain(*processor, "Oversampling", static_cast<float>(factorIndex));
    processor->setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor->prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(1);
    for (int block = 0; block < 8; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(channel, i, random.nextFloat() - 0.5f);
        processor->processBlock(buffer, midi);
    }
    return processor;
}

// Resident memory that one more playing instance takes, per sample rate and oversampling factor: the growth of the
// process's resident set over a few instances made one after another, divided by their number. What every instance
// shares (the framework, fonts, the first instance's one-time set-up) is made before the count starts.
void residentMemoryPerInstance(benchmark::State& state)
{
    const double sampleRate = sampleRates[static_cast<size_t>(state.range(0))];
    const int factorIndex = static_cast<int>(state.range(1));
    static const auto warmUp = playingInstance(48000.0, 0);

    double perInstance = 0.0;
    for (auto _ : state)
    {
        std::vector<std::unique_ptr<AudioPluginAudioProcessor>> instances;
        // What earlier rows freed goes back to the system first, so that it is not counted as taken again.
        ::malloc_trim(0);
        const double before = residentBytes();
        for (int i = 0; i < instancesPerRow; ++i)
            instances.push_back(playingInstance(sampleRate, factorIndex));
        perInstance = (residentBytes() - before) / instancesPerRow;
        state.PauseTiming();
        instances.clear();
        state.ResumeTiming();
    }
    state.counters["resident_MiB"] = perInstance / (1024.0 * 1024.0);
    state.SetLabel(std::to_string(static_cast<int>(sampleRate)) + " Hz " + std::to_string(1 << factorIndex) + "x");
}

const bool residentMemoryRegistered = []
{
    benchmark::RegisterBenchmark("residentMemoryPerInstance", residentMemoryPerInstance)
        ->ArgsProduct({ { 0, 1, 2 }, { 0, 1, 2, 3 } })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return true;
}();
} // namespace

#include "dsp/EngineStorage.h"

namespace
{
// How long the builder thread takes to make the voices' storage for a factor at 48 kHz (the voices are silent that
// long, and up to the builder's serving interval more, after a switch to the factor).
void voiceStorageMaking(benchmark::State& state)
{
    const double rate = 48000.0 * static_cast<double>(1 << state.range(0));
    for (auto _ : state)
    {
        auto storage = std::make_unique<EngineStorage>();
        storage->prepare(rate, 8 * blockSize, 2);
        benchmark::DoNotOptimize(storage.get());
        state.PauseTiming();
        storage.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(1 << state.range(0)) + "x");
}

const bool voiceStorageMakingRegistered = []
{
    benchmark::RegisterBenchmark("voiceStorageMaking", voiceStorageMaking)
        ->DenseRange(0, 3)
        ->Unit(benchmark::kMillisecond);
    return true;
}();
} // namespace
