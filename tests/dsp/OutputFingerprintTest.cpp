// A fixed set of runs through the whole processor, each reduced to a checksum of every output sample's bits, compared
// with a stored table. Reworking the engine for structure or speed must leave every one of these untouched; a change
// that means to alter the sound updates the table on purpose (TESSEL_PRINT_FINGERPRINTS=1 prints the new one).

#include "OutputFingerprintTable.h"
#include "support/ProcessorHarness.h"

#include "dsp/EngineChoices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int numCharacters = 10;

struct Fingerprint
{
    uint64_t hash = 0xcbf29ce484222325ull;
    size_t samples = 0;

    void add(float x)
    {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
        ++samples;
    }
};

// A step of a run: before block `block`, `change` may set parameters or prepare the processor again.
struct Step
{
    int block;
    std::function<void(ProcessorHarness&)> change;
};

struct Run
{
    std::string name;
    double rate;
    std::vector<int> blockSizes; // cycled through
    int blocks;
    std::function<void(ProcessorHarness&)> setup;
    std::vector<Step> steps;
};

std::string mode(const char* letter, const char* suffix)
{
    return std::string("Mode ") + letter + " " + suffix;
}

// Every character value away from its default, so that each unit does real work.
void setCharacterValues(ProcessorHarness& h, const char* letter, bool second)
{
    const auto set = [&](const char* suffix, float first, float other)
    { h.set(mode(letter, suffix), second ? other : first); };
    set("Tube Input", 0.7f, 0.4f);
    set("Tube Drive", 0.3f, 0.85f);
    set("Tube Mix", 0.8f, 1.0f);
    set("BBD Tone", 0.4f, 0.7f);
    set("BBD Noise", 0.3f, 0.1f);
    set("BBD Mix", 0.9f, 0.6f);
    set("Saturation", 3.0f, 6.0f);
    set("Saturation Bias", 0.3f, -0.2f);
    set("Saturation Mix", 0.8f, 1.0f);
    set("Pitch Shift Semitones", 5.0f, -7.0f);
    set("Pitch Shift Formant", 2.0f, -3.0f);
    set("Pitch Shift Mix", 0.9f, 1.0f);
    set("Frequency Shift", 120.0f, -60.0f);
    set("Frequency Shift Spread", 0.4f, 0.8f);
    set("Frequency Shift Mix", 0.9f, 1.0f);
    set("Bitcrusher Amount", 0.3f, 0.6f);
    set("Bitcrusher Skew", 0.4f, -0.5f);
    set("Bitcrusher Mix", 0.8f, 1.0f);
    set("Disperser Frequency", 800.0f, 2500.0f);
    set("Disperser Q", 1.2f, 0.4f);
    set("Disperser Amount", 12.0f, 30.0f);
    set("Disperser Mix", 0.9f, 1.0f);
    set("Flanger Rate", 1.3f, 0.4f);
    set("Flanger Depth", 6.0f, 12.0f);
    set("Flanger Mix", 0.8f, 1.0f);
    set("Chorus Rate", 1.1f, 2.5f);
    set("Chorus Depth", 3.0f, 5.0f);
    set("Chorus Mix", 0.7f, 1.0f);
    set("Flutter Rate", 4.0f, 9.0f);
    set("Flutter Depth", 0.01f, 0.018f);
    set("Flutter Mix", 0.9f, 1.0f);
}

// Three modes with short free delays, so repeats come round within the run: A simple, B ping-pong, C none.
void setModes(ProcessorHarness& h, int characterA, int factor)
{
    const char* letters[] = { "A", "B", "C" };
    const float delays[] = { 23.0f, 37.0f, 51.0f };
    const float delayTypes[] = { DelayType::simple, DelayType::pingPong, DelayType::none };
    const float slopes[] = { SlopeType::wide, SlopeType::db12, SlopeType::db24 };
    const float frequencies[] = { 500.0f, 1500.0f, 4000.0f };
    for (int m = 0; m < 3; ++m)
    {
        const char* l = letters[m];
        h.set(mode(l, "Mute"), 0.0f);
        h.set(mode(l, "Solo"), 0.0f);
        h.set(mode(l, "TimeMode"), TimeMode::free);
        h.set(mode(l, "Free Time"), delays[m]);
        h.set(mode(l, "Feedback"), 0.75f);
        h.set(mode(l, "Gain"), -3.0f);
        h.set(mode(l, "Delay Type"), delayTypes[m]);
        h.set(mode(l, "Slope"), slopes[m]);
        h.set(mode(l, "Freq"), frequencies[m]);
        h.set(mode(l, "Q"), 1.5f);
        h.set(mode(l, "Balance"), m == 0 ? 0.3f : 0.0f);
        h.set(mode(l, "Ping Pan"), -0.6f);
        h.set(mode(l, "Pong Pan"), 0.5f);
        h.set(mode(l, "Character"), static_cast<float>((characterA + 3 * m) % numCharacters));
        setCharacterValues(h, l, false);
    }
    h.set("Mix", 0.6f);
    h.set("Oversampling", static_cast<float>(factor));
}

std::vector<Run> runs()
{
    std::vector<Run> list;
    const char* factors[] = { "1x", "2x", "4x", "8x" };
    for (int character = 0; character < numCharacters; ++character)
        for (int factor = 0; factor < 4; ++factor)
        {
            // Steady, then glides and new values, then a character switch and a delay-type crossfade, then back.
            Run run{ "character" + std::to_string(character) + "_" + factors[factor], 48000.0, { 512 }, 24,
                     [=](ProcessorHarness& h) { setModes(h, character, factor); },    {} };
            run.steps.push_back({ 8, [](ProcessorHarness& h)
                                  {
                                      h.set(mode("A", "Free Time"), 41.0f);
                                      h.set(mode("B", "Free Time"), 19.0f);
                                      h.set(mode("C", "Feedback"), 0.4f);
                                      for (const char* l : { "A", "B", "C" })
                                          setCharacterValues(h, l, true);
                                  } });
            run.steps.push_back({ 12, [=](ProcessorHarness& h)
                                  {
                                      h.set(mode("A", "Character"),
                                            static_cast<float>((character + 1) % numCharacters));
                                      h.set(mode("B", "Delay Type"), DelayType::simple);
                                      h.set(mode("C", "Delay Type"), DelayType::pingPong);
                                  } });
            run.steps.push_back({ 13, [=](ProcessorHarness& h)
                                  {
                                      // Back while the crossfade still runs.
                                      h.set(mode("A", "Character"), static_cast<float>(character));
                                      h.set(mode("B", "Balance"), -0.7f);
                                  } });
            run.steps.push_back({ 18, [=](ProcessorHarness& h)
                                  {
                                      h.set(mode("B", "Character"),
                                            static_cast<float>((character + 5) % numCharacters));
                                      h.set(mode("A", "Free Time"), 30.0f);
                                  } });
            list.push_back(run);
        }

    // Blocks of uneven sizes, an oversampling switch while playing, and the host preparing for other rates. After a
    // switch the voices are silent for the switch's block and start afresh with the next one, which takes their
    // storage for the new factor (the run waits for it).
    for (int character = 0; character < numCharacters; ++character)
    {
        Run run{ "rates" + std::to_string(character),
                 44100.0,
                 { 256, 1, 97, 512, 33 },
                 30,
                 [=](ProcessorHarness& h) { setModes(h, character, 0); },
                 {} };
        run.steps.push_back({ 6, [](ProcessorHarness& h) { h.set("Oversampling", 2.0f); } });
        run.steps.push_back({ 12, [](ProcessorHarness& h) { h.prepare(96000.0, 512); } });
        run.steps.push_back({ 18, [](ProcessorHarness& h) { h.set("Oversampling", 1.0f); } });
        run.steps.push_back({ 24, [](ProcessorHarness& h) { h.prepare(48000.0, 512); } });
        list.push_back(run);
    }

    // Character settings the runs above never reach, in all three modes at once.
    const auto allModes = [](int character, std::function<void(ProcessorHarness&, const char*)> values)
    {
        return [=](ProcessorHarness& h)
        {
            for (const char* l : { "A", "B", "C" })
            {
                h.set(mode(l, "Character"), static_cast<float>(character));
                values(h, l);
            }
        };
    };
    const auto eachMode = [](std::function<void(ProcessorHarness&, const char*)> values)
    {
        return [=](ProcessorHarness& h)
        {
            for (const char* l : { "A", "B", "C" })
                values(h, l);
        };
    };
    const auto shift = [](float hertz, float spread)
    {
        return [=](ProcessorHarness& h, const char* l)
        {
            h.set(mode(l, "Frequency Shift"), hertz);
            h.set(mode(l, "Frequency Shift Spread"), spread);
        };
    };
    const auto drive = [](float value)
    { return [=](ProcessorHarness& h, const char* l) { h.set(mode(l, "Tube Drive"), value); }; };
    const auto amount = [](float value)
    { return [=](ProcessorHarness& h, const char* l) { h.set(mode(l, "Disperser Amount"), value); }; };
    for (int factor : { 0, 3 })
    {
        const std::string suffix = std::string("_") + factors[factor];
        // The shifter at 0 Hz, one channel at 0 Hz beside a moving one, both back to 0 Hz, a downward shift and back.
        Run zero{ "zeroShift" + suffix,
                  48000.0,
                  { 512, 77, 300 },
                  24,
                  [=](ProcessorHarness& h)
                  {
                      setModes(h, 0, factor);
                      allModes(CharacterType::frequencyShift, shift(0.0f, 0.0f))(h);
                  },
                  {} };
        zero.steps.push_back({ 5, eachMode(shift(25.0f, 0.5f)) });
        zero.steps.push_back({ 10, eachMode(shift(0.0f, 0.0f)) });
        zero.steps.push_back({ 15, eachMode(shift(-30.0f, 0.0f)) });
        zero.steps.push_back({ 19, eachMode(shift(0.0f, 0.0f)) });
        list.push_back(zero);

        // The tube at every order, with crossfades between them.
        Run tube{ "tubeOrders" + suffix,
                  48000.0,
                  { 512, 77, 300 },
                  24,
                  [=](ProcessorHarness& h)
                  {
                      setModes(h, 0, factor);
                      allModes(CharacterType::tube, drive(0.0f))(h);
                  },
                  {} };
        for (int order = 9; order >= 1; --order)
            tube.steps.push_back({ 2 * (10 - order) + 1, eachMode(drive((9.5f - static_cast<float>(order)) / 9.0f)) });
        list.push_back(tube);

        // The disperser at its longest and shortest chains.
        Run disperser{ "disperserLengths" + suffix,
                       48000.0,
                       { 512, 77, 300 },
                       24,
                       [=](ProcessorHarness& h)
                       {
                           setModes(h, 0, factor);
                           allModes(CharacterType::disperser, amount(48.0f))(h);
                       },
                       {} };
        disperser.steps.push_back({ 8, eachMode(amount(1.0f)) });
        disperser.steps.push_back({ 16, eachMode(amount(47.0f)) });
        list.push_back(disperser);
    }

    for (int factor : { 0, 3 })
    {
        // The delays stay put while the pans, gains and feedback move, alone and together.
        Run run{ std::string("steadyMoves_") + factors[factor],        48000.0, { 512, 200 }, 24,
                 [=](ProcessorHarness& h) { setModes(h, 0, factor); }, {} };
        run.steps.push_back({ 5, [](ProcessorHarness& h) { h.set(mode("A", "Balance"), -0.8f); } });
        run.steps.push_back({ 8, [](ProcessorHarness& h) { h.set(mode("B", "Ping Pan"), 0.9f); } });
        run.steps.push_back({ 11, [](ProcessorHarness& h) { h.set(mode("B", "Pong Pan"), -1.0f); } });
        run.steps.push_back({ 14, [](ProcessorHarness& h)
                              {
                                  h.set(mode("A", "Feedback"), 1.1f);
                                  h.set(mode("C", "Gain"), 6.0f);
                                  h.set(mode("B", "Gain"), -20.0f);
                              } });
        run.steps.push_back({ 17, [](ProcessorHarness& h)
                              {
                                  h.set(mode("A", "Balance"), 1.0f);
                                  h.set(mode("B", "Ping Pan"), -1.0f);
                                  h.set(mode("B", "Feedback"), 0.2f);
                                  h.set(mode("A", "Gain"), -100.0f);
                              } });
        list.push_back(run);
    }

    for (int factor : { 0, 2 })
    {
        // Delays of a few samples (runs shortened to what the line allows), feedback above 1, a glide between them.
        Run run{ std::string("shortDelays_") + factors[factor],
                 48000.0,
                 { 512, 61 },
                 20,
                 [=](ProcessorHarness& h)
                 {
                     setModes(h, 3 * factor, factor);
                     const char* letters[] = { "A", "B", "C" };
                     const float delays[] = { 0.1f, 0.5f, 3.0f };
                     for (int m = 0; m < 3; ++m)
                     {
                         h.set(mode(letters[m], "Free Time"), delays[m]);
                         h.set(mode(letters[m], "Feedback"), 1.1f);
                     }
                     h.set(mode("C", "Delay Type"), DelayType::simple);
                 },
                 {} };
        run.steps.push_back({ 8, [](ProcessorHarness& h)
                              {
                                  h.set(mode("A", "Free Time"), 2.0f);
                                  h.set(mode("C", "Free Time"), 0.2f);
                              } });
        list.push_back(run);
    }

    for (int factor : { 0, 3 })
    {
        // Loud enough for the true-peak clipper to work; it starts off, comes on, goes off again in the middle of its
        // ramp and comes back.
        Run run{ std::string("clipper_") + factors[factor],
                 48000.0,
                 { 512, 300 },
                 20,
                 [=](ProcessorHarness& h)
                 {
                     setModes(h, 0, factor);
                     h.set("OutGain", 12.0f);
                     h.set("True Peak Clip", 0.0f);
                 },
                 {} };
        run.steps.push_back({ 5, [](ProcessorHarness& h) { h.set("True Peak Clip", 1.0f); } });
        run.steps.push_back({ 10, [](ProcessorHarness& h) { h.set("True Peak Clip", 0.0f); } });
        run.steps.push_back({ 11, [](ProcessorHarness& h) { h.set("True Peak Clip", 1.0f); } });
        run.steps.push_back({ 12, [](ProcessorHarness& h) { h.set("True Peak Clip", 0.0f); } });
        list.push_back(run);
    }
    return list;
}

float inputSample(size_t i, int channel)
{
    // A deterministic mix of tones and a hash-made noise, different in the two channels.
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(channel) * 40503u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    const float noise = static_cast<float>(x & 0xffffu) / 65535.0f - 0.5f;
    const double t = static_cast<double>(i);
    const float tone =
        static_cast<float>(0.3 * std::sin(t * (channel == 0 ? 0.031 : 0.047)) + 0.1 * std::sin(t * 0.27));
    return tone + 0.2f * noise;
}

struct RunResult
{
    uint64_t checksum;
    float peak;
};

RunResult fingerprintOf(const Run& run)
{
    ProcessorHarness h;
    run.setup(h);
    h.prepare(run.rate, 512);
    Fingerprint print;
    float peak = 0.0f;
    juce::MidiBuffer midi;
    size_t position = 0;
    for (int block = 0; block < run.blocks; ++block)
    {
        for (const auto& step : run.steps)
            if (step.block == block)
                step.change(h);
        const int n = run.blockSizes[static_cast<size_t>(block) % run.blockSizes.size()];
        juce::AudioBuffer<float> buffer(2, n);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < n; ++i)
                buffer.setSample(channel, i, inputSample(position + static_cast<size_t>(i), channel));
        h.processor.processBlock(buffer, midi);
        // A block that switched the oversampling leaves the voices silent until their storage comes; the run waits
        // for it, so that the next block always takes it.
        EXPECT_TRUE(h.awaitVoiceStorage()) << run.name << ", block " << block;
        for (int i = 0; i < n; ++i)
            for (int channel = 0; channel < 2; ++channel)
            {
                print.add(buffer.getSample(channel, i));
                peak = std::max(peak, std::abs(buffer.getSample(channel, i)));
            }
        position += static_cast<size_t>(n);
    }
    return { print.hash, peak };
}
} // namespace

TEST(OutputFingerprint, EveryRunMatchesItsStoredChecksum)
{
    std::map<std::string, uint64_t> stored;
    for (const auto& entry : outputFingerprints)
        stored[entry.name] = entry.checksum;

    const bool print = std::getenv("TESSEL_PRINT_FINGERPRINTS") != nullptr;
    std::ostringstream table;
    for (const auto& run : runs())
    {
        const auto [actual, peak] = fingerprintOf(run);
        EXPECT_GT(peak, 0.05f) << run.name << " is too quiet to show a change";
        std::ostringstream hex;
        hex << "0x" << std::hex << std::setw(16) << std::setfill('0') << actual << "ull";
        table << "    { \"" << run.name << "\", " << hex.str() << " },\n";
        const auto found = stored.find(run.name);
        EXPECT_TRUE(found != stored.end() && found->second == actual) << run.name << " gives " << hex.str();
    }
    if (print)
        std::cout << table.str();
}
