// Cost of the whole processor with all three modes on the pitch-shift character (+7 semitones, formant +3,
// ping-pong, feedback 0.6), at 1x and 8x oversampling.
// Each iteration is one host block at 48 kHz (512 samples unless the row says otherwise), timed by the thread's CPU
// clock, so that time in which the process was not running (another program on the core) does not count as the
// block's. The counters give the mean block, the 99th percentile and the slowest block as shares of the block's
// real-time duration (1 = one core fully busy); pitchShiftModes below tells how the "least" ones are made.
//
// A shifter does the whole work of an interval (its FFT frames and the spectral steps) at the interval's first
// sample, an interval (0.0125 s) is a little longer than a 512-sample block (0.0107 s) and the three modes' intervals
// start together: six blocks in seven carry the work of three intervals and the seventh none. The slowest block is
// one of the six, about 1.15 times the mean; a much slower one was made so by the machine, not by the work. With
// 64-sample blocks one block in about nine carries the same three intervals in an eighth of the time.

#include "BenchmarkIterations.h"

#include "processor/AudioPluginAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The smallest value that the given fraction of the values do not exceed (nearest rank); 0 for no values.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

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

// One processor with every mode on one character, fed noise under a slow swell (so that the shifters never rest
// in their silent pass-through) from a fixed seed: every pass hears the same audio and does the same work.
class Pass
{
public:
    Pass(float oversampling, float character, int blockSizeToUse)
        : blockSize(blockSizeToUse), buffer(2, blockSizeToUse), generator(1)
    {
        for (const char* mode : { "A", "B", "C" })
        {
            const juce::String prefix = juce::String("Mode ") + mode + " ";
            setParameter(processor, prefix + "Character", character);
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
    }

    ~Pass() { processor.releaseResources(); }

    // Two seconds to settle: the oversampling switch, the first intervals and the feedback build-up.
    int64_t settle()
    {
        const auto blocks = static_cast<int64_t>(2.0 * rate / blockSize);
        for (int64_t block = 0; block < blocks; ++block)
        {
            fill();
            processor.processBlock(buffer, midi);
        }
        return blocks;
    }

    void fill()
    {
        for (int i = 0; i < blockSize; ++i, ++position)
        {
            const float swell = 0.6f + 0.4f * static_cast<float>(std::sin(static_cast<double>(position) * 1e-4));
            buffer.setSample(0, i, swell * noise(generator));
            buffer.setSample(1, i, swell * noise(generator));
        }
    }

    // Processes the filled block and returns its thread CPU time as a share of its duration.
    double process()
    {
        const double start = threadSeconds();
        processor.processBlock(buffer, midi);
        const double seconds = threadSeconds() - start;
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
        return seconds * rate / blockSize;
    }

private:
    int blockSize;
    AudioPluginAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::mt19937 generator;
    std::uniform_real_distribution<float> noise{ -0.3f, 0.3f };
    size_t position = 0;
};

// Three passes over the same audio, each with a new processor; the last is the one the framework times. Besides
// the last pass's mean, 99th percentile and slowest block, the "least" counters take each block's least time over
// the passes first: a block that the machine slowed down in one pass (another program, the hypervisor) is
// rarely slowed down in all three, so they show what the work itself costs. Under an instruction counter
// (TESSEL_BENCHMARK_ITERATIONS) there is one pass.
void pitchShiftModes(benchmark::State& state)
{
    const auto oversampling = static_cast<float>(state.range(0)); // 0 = 1x ... 3 = 8x
    const auto character = static_cast<float>(state.range(1));
    const auto blockSize = static_cast<int>(state.range(2));
    const int passes = fixedBenchmarkIterations() ? 1 : 3;
    const auto timedBlocks = static_cast<size_t>(state.max_iterations);

    int64_t processed = 0;
    std::vector<double> loads;
    std::vector<double> least(timedBlocks, std::numeric_limits<double>::infinity());
    loads.reserve(timedBlocks);
    for (int pass = 0; pass < passes; ++pass)
    {
        Pass run(oversampling, character, blockSize);
        processed += run.settle();
        loads.clear();
        if (pass + 1 < passes)
            for (size_t block = 0; block < timedBlocks; ++block)
            {
                run.fill();
                loads.push_back(run.process());
            }
        else
            for (auto _ : state)
            {
                state.PauseTiming();
                run.fill();
                state.ResumeTiming();
                loads.push_back(run.process());
            }
        for (size_t block = 0; block < loads.size() && block < timedBlocks; ++block)
            least[block] = std::min(least[block], loads[block]);
        processed += static_cast<int64_t>(loads.size());
    }
    least.resize(std::min(least.size(), loads.size()));

    double total = 0.0;
    for (const double load : loads)
        total += load;
    state.counters["mean_load"] = loads.empty() ? 0.0 : total / static_cast<double>(loads.size());
    state.counters["p99_load"] = percentile(loads, 0.99);
    state.counters["slowest_load"] = percentile(loads, 1.0);
    state.counters["p99_least_load"] = percentile(least, 0.99);
    state.counters["slowest_least_load"] = percentile(least, 1.0);
    state.counters["blocks"] = static_cast<double>(processed);
}
} // namespace

// About 21 s of audio at 1x and 5 s at 8x, enough to cover many shifter intervals in every mode. The second
// argument is the character: 3 is Pitch Shift; 5 (Bitcrusher) gives the same engine without the shifters, for
// comparison. The third is the host's block size: with 64-sample blocks an interval spans about nine blocks, and
// the one in which the three modes' intervals start carries all their work.
BENCHMARK(pitchShiftModes)
    ->Name("Engine/PitchShift3Modes+7st+3formant/PingPong/Feedback0.6/1x")
    ->Args({ 0, 3, 512 })
    ->Iterations(benchmarkIterations(2000))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pitchShiftModes)
    ->Name("Engine/PitchShift3Modes+7st+3formant/PingPong/Feedback0.6/8x")
    ->Args({ 3, 3, 512 })
    ->Iterations(benchmarkIterations(500))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pitchShiftModes)
    ->Name("Engine/PitchShift3Modes+7st+3formant/PingPong/Feedback0.6/8x/Blocks64")
    ->Args({ 3, 3, 64 })
    ->Iterations(benchmarkIterations(4000))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pitchShiftModes)
    ->Name("Engine/Bitcrusher3Modes/PingPong/Feedback0.6/1x")
    ->Args({ 0, 5, 512 })
    ->Iterations(benchmarkIterations(2000))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(pitchShiftModes)
    ->Name("Engine/Bitcrusher3Modes/PingPong/Feedback0.6/8x")
    ->Args({ 3, 5, 512 })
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
                ->Args({ stages, character, 512 })
                ->Iterations(benchmarkIterations(iterations))
                ->Unit(benchmark::kMicrosecond);
    return true;
}();
} // namespace
