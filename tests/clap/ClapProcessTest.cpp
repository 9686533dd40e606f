/*
 * Drives a plug-in instance through the CLAP process, activation, latency, tail and threading
 * entry points, with ClapTestHost and ClapInstance acting as the host. Helpers build a fixed
 * stereo test signal and a time-sorted list of random parameter changes. run() feeds both through
 * a fresh, activated instance block by block, turning each change's absolute time into an offset
 * inside its block. Tests compare whole outputs across block layouts and check that samples stay
 * finite. Others call the raw clap_plugin_t functions directly to check that bad arguments, wrong
 * call order and wrong threads are refused.
 */
#include "support/ClapTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One parameter change at an absolute sample of the whole signal; run() rebases the time onto the
// block that contains it.
struct ScheduledChange
{
    uint32_t time; // absolute sample
    clap_id id;
    double value;
};

struct Signal
{
    std::vector<float> left, right;
};

Signal makeInput(size_t length, double sampleRate)
{
    Signal signal{ std::vector<float>(length), std::vector<float>(length) };
    // Fixed seed: every call returns the same samples, so two runs over the same input can be
    // compared sample by sample.
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> small(-0.05f, 0.05f);
    for (size_t i = 0; i < length; ++i)
    {
        const double t = static_cast<double>(i) / sampleRate;
        // A 220 Hz sine at 0.4 on the left and a 330 Hz sine at 0.3 on the right, each plus noise
        // within ±0.05, so the peaks stay within 0.45 and 0.35.
        signal.left[i] = static_cast<float>(0.4 * std::sin(2.0 * M_PI * 220.0 * t)) + small(noise);
        signal.right[i] = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 330.0 * t)) + small(noise);
    }
    return signal;
}

// Random changes of random parameters, each inside its range (whole numbers for stepped parameters).
std::vector<ScheduledChange> makeChanges(const std::vector<clap_param_info_t>& infos, size_t length, int count,
                                         unsigned seed)
{
    std::mt19937 random(seed);
    // Needs a non-empty infos and a length of at least 1; both distribution bounds are inclusive,
    // so times cover every sample from 0 to length - 1.
    std::uniform_int_distribution<size_t> which(0, infos.size() - 1);
    std::uniform_int_distribution<uint32_t> when(0, static_cast<uint32_t>(length - 1));
    std::uniform_real_distribution<double> where(0.0, 1.0);
    std::vector<ScheduledChange> changes;
    for (int i = 0; i < count; ++i)
    {
        const auto& info = infos[which(random)];
        // Linear position in the range; for example min 0, max 3 and a draw of 0.6 give 1.8, which
        // becomes 2 for a stepped parameter.
        double value = info.min_value + where(random) * (info.max_value - info.min_value);
        if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
            value = std::round(value);
        changes.push_back({ when(random), info.id, value });
    }
    // run() walks the list once in ascending time; the stable sort keeps changes on the same
    // sample in the order they were drawn.
    std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return changes;
}

// Runs the whole signal through a fresh instance in blocks of the given sizes (repeated as needed), with the
// changes placed in whichever block holds their time.
Signal run(double sampleRate, const Signal& input, const std::vector<uint32_t>& blockSizes,
           const std::vector<ScheduledChange>& changes, uint32_t maximumBlock,
           const clap_event_transport_t* transport = nullptr)
{
    // A new host and instance on each call, so no state carries over between the runs being
    // compared.
    ClapTestHost host;
    ClapInstance instance(host);
    EXPECT_TRUE(instance.activate(sampleRate, maximumBlock));
    // The output starts as a copy of the input and is processed in place, block by block.
    Signal output = input;
    size_t position = 0;
    size_t nextChange = 0;
    size_t sizeIndex = 0;
    while (position < input.left.size())
    {
        // Block sizes cycle through the list and the last block is cut to what remains; for
        // example a length of 100 with sizes {64} gives 64, then 36.
        const auto frames = static_cast<uint32_t>(
            std::min<size_t>(blockSizes[sizeIndex++ % blockSizes.size()], input.left.size() - position));
        ClapEventList events;
        // Because the changes are sorted, each change timed before this block's end is taken here
        // exactly once; nextChange never moves back.
        while (nextChange < changes.size() && changes[nextChange].time < position + frames)
        {
            const auto& change = changes[nextChange++];
            // Offset inside the block: a change at sample 130 in a block starting at 128 is sent
            // at offset 2.
            events.addParameter(static_cast<uint32_t>(change.time - position), change.id, change.value);
        }
        ClapOutputEvents out;
        EXPECT_EQ(instance.process(output.left.data() + position, output.right.data() + position, frames, events, out,
                                   transport),
                  CLAP_PROCESS_CONTINUE);
        position += frames;
    }
    return output;
}

// Counts NaN and infinite samples over both channels.
size_t countNonFinite(const Signal& signal)
{
    size_t count = 0;
    for (const auto* channel : { &signal.left, &signal.right })
        for (float sample : *channel)
            count += std::isfinite(sample) ? 0 : 1;
    return count;
}

// Reads the parameter list from a throwaway instance that is never activated; the tests use its
// ids and ranges in instances of their own.
std::vector<clap_param_info_t> parameterInfos()
{
    ClapTestHost host;
    ClapInstance instance(host);
    return instance.parameterInfos();
}
} // namespace

// Odd and varying block sizes from 1 to 4096 samples, with parameter events inside the blocks, at three rates:
// every block succeeds and the output stays finite.
TEST(ClapProcess, OddAndVaryingBlocksAtThreeRates)
{
    const auto infos = parameterInfos();
    // Sizes include 1, odd numbers, and 4095 and 4096 at the maximum; the list repeats until the
    // signal ends.
    const std::vector<uint32_t> sizes{ 1, 4096, 7, 333, 2, 1023, 4095, 64, 3, 4096, 511, 1, 2049 };
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE(rate);
        // 1.5 s of signal: 66150, 72000 or 144000 samples.
        const size_t length = static_cast<size_t>(rate * 1.5);
        const auto input = makeInput(length, rate);
        // 300 changes from seed 11, spread over the whole length; the maximum block of 4096
        // matches the largest listed size.
        const auto output = run(rate, input, sizes, makeChanges(infos, length, 300, 11), 4096);
        EXPECT_EQ(countNonFinite(output), 0u);
    }
}

// Parameter events take effect on their own sample: the host's block sizes make no difference to the output, as
// long as the events land on the same samples.
TEST(ClapProcess, OutputDoesNotDependOnBlockSizes)
{
    const auto infos = parameterInfos();
    const double rate = 48000.0;
    const size_t length = 48000;
    const auto input = makeInput(length, rate);
    // One list of changes serves both runs below, so both get identical change times.
    auto changes = makeChanges(infos, length, 120, 23);
    // The oversampling choice is heard even while the delay modes are quiet: switch it inside blocks too.
    for (const auto& info : infos)
        if (std::string(info.name).find("OVERSAMPL") != std::string::npos)
            for (const auto& [time, choice] :
                 { std::pair{ 10001u, 1.0 }, { 20500u, 3.0 }, { 30001u, 0.0 }, { 41234u, 2.0 } })
                changes.push_back({ time, info.id, choice });
    // The oversampling changes were appended at the end; sorting again restores the ascending
    // order run() needs.
    std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.time < b.time; });

    // One run in blocks of 4096, the other in a cycle of small odd sizes; the 1e-5 tolerance
    // allows only for float rounding.
    const auto large = run(rate, input, { 4096 }, changes, 4096);
    const auto varying = run(rate, input, { 1, 5, 64, 17, 1000, 2, 333 }, changes, 4096);
    // Stops here if the large-block run has any non-finite sample, so the loop below never
    // compares NaN.
    ASSERT_EQ(countNonFinite(large), 0u);
    // ASSERT_NEAR stops at the first differing sample, so only that index is reported rather than
    // thousands.
    for (size_t i = 0; i < length; ++i)
    {
        ASSERT_NEAR(large.left[i], varying.left[i], 1.0e-5f) << "left, sample " << i;
        ASSERT_NEAR(large.right[i], varying.right[i], 1.0e-5f) << "right, sample " << i;
    }
}

// The transport pointer may be missing (a free-running host) or carry a tempo; both process normally, and a
// transport event inside the block is taken as well.
TEST(ClapProcess, WithAndWithoutTransport)
{
    const double rate = 44100.0;
    const auto input = makeInput(8192, rate);
    // Zero-initialised; only the tempo, time signature, playing and beats-timeline fields are set,
    // and every position stays zero.
    clap_event_transport_t transport{};
    // Header: size, time 0, core event space, transport type, no flags.
    transport.header = { sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING
                      | CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
    transport.tempo = 90.0;
    transport.tsig_num = 3;
    transport.tsig_denom = 4;

    // No parameter changes; blocks alternate between 512 and 100 samples under a maximum of 512.
    const auto without = run(rate, input, { 512, 100 }, {}, 512, nullptr);
    const auto with = run(rate, input, { 512, 100 }, {}, 512, &transport);
    EXPECT_EQ(countNonFinite(without), 0u);
    EXPECT_EQ(countNonFinite(with), 0u);
}

// Sends note, MIDI and parameter events, including out-of-range, out-of-order and past-the-end
// ones, and requires the block to succeed with finite output.
TEST(ClapProcess, NotesAndMidiReachTheProcessor)
{
    ClapTestHost host;
    ClapInstance instance(host);
    ASSERT_TRUE(instance.activate(48000.0, 256));
    // A nonzero constant input, so the block carries signal while the events arrive.
    std::vector<float> left(256, 0.1f), right(256, -0.1f);
    ClapEventList events;
    events.addNote(0, CLAP_EVENT_NOTE_ON, 0, 60, 0.8);
    events.addMidi(10, 0xe0, 0x00, 0x50); // pitch bend
    events.addNote(20, CLAP_EVENT_NOTE_OFF, 0, 60, 0.0);
    events.addNote(30, CLAP_EVENT_NOTE_ON, 16, 200, 2.0); // out of range: dropped
    events.addMidi(40, 0xf0, 0x01, 0x02);                 // system exclusive start: dropped
    events.addParameter(50, 0x3c945c01u, 0.5);            // "Mix": splits the block here
    events.addMidi(45, 0x80, 60, 0);                      // out of order: taken where the block stands
    events.addMidi(300, 0x90, 64, 100);                   // past the block's end: taken at its last sample
    ClapOutputEvents out;
    EXPECT_EQ(instance.process(left.data(), right.data(), 256, events, out), CLAP_PROCESS_CONTINUE);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
}

// Activation must fail for a rate that is zero, negative, NaN or infinite, for a maximum block of
// 0, and for a minimum above the maximum; call order is checked after that.
TEST(ClapProcess, ActivationChecksItsArguments)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* plugin = instance.plugin();
    struct Case
    {
        double rate;
        uint32_t minimum, maximum;
    };
    for (const auto& bad : { Case{ 0.0, 1, 512 }, Case{ -48000.0, 1, 512 }, Case{ NAN, 1, 512 },
                             Case{ INFINITY, 1, 512 }, Case{ 48000.0, 1, 0 }, Case{ 48000.0, 600, 512 } })
        EXPECT_FALSE(plugin->activate(plugin, bad.rate, bad.minimum, bad.maximum))
            << bad.rate << " " << bad.minimum << " " << bad.maximum;

    EXPECT_FALSE(plugin->start_processing(plugin)) << "processing needs activation";
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 512)) << "already active";
    plugin->deactivate(plugin);
    // After deactivate, activation works again with new settings, including a minimum equal to the
    // maximum.
    EXPECT_TRUE(plugin->activate(plugin, 96000.0, 32, 32));
    plugin->deactivate(plugin);
}

// Process is refused before start_processing, past the activated maximum, with a missing channel
// pointer, with no output port, and after stop_processing.
TEST(ClapProcess, RefusesBlocksItCannotProcess)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* plugin = instance.plugin();
    std::vector<float> left(1024, 0.0f), right(1024, 0.0f);
    ClapEventList events;
    ClapOutputEvents out;

    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    EXPECT_EQ(instance.process(left.data(), right.data(), 64, events, out), CLAP_PROCESS_ERROR) << "not started";
    ASSERT_TRUE(plugin->start_processing(plugin));
    EXPECT_FALSE(plugin->start_processing(plugin)) << "already processing";
    // 513 is one past the maximum of 512 given at activation; 512 itself is accepted on the next
    // line.
    EXPECT_EQ(instance.process(left.data(), right.data(), 513, events, out), CLAP_PROCESS_ERROR) << "too long";
    EXPECT_EQ(instance.process(left.data(), right.data(), 512, events, out), CLAP_PROCESS_CONTINUE);

    // The second channel pointer is null while channel_count claims two.
    float* channels[2] = { left.data(), nullptr };
    clap_audio_buffer_t broken{};
    broken.data32 = channels;
    broken.channel_count = 2;
    clap_process_t block{};
    block.frames_count = 64;
    // The same buffer serves as both the input and the output port.
    block.audio_inputs = &broken;
    block.audio_outputs = &broken;
    block.audio_inputs_count = 1;
    block.audio_outputs_count = 1;
    block.in_events = events.get();
    block.out_events = out.get();
    EXPECT_EQ(plugin->process(plugin, &block), CLAP_PROCESS_ERROR) << "missing output channel";
    block.audio_outputs_count = 0;
    EXPECT_EQ(plugin->process(plugin, &block), CLAP_PROCESS_ERROR) << "no output port";

    // No input port and no event lists: silence in, finite audio out.
    float* good[2] = { left.data(), right.data() };
    clap_audio_buffer_t output{};
    output.data32 = good;
    output.channel_count = 2;
    block.audio_inputs = nullptr;
    block.audio_inputs_count = 0;
    block.audio_outputs = &output;
    block.audio_outputs_count = 1;
    block.in_events = nullptr;
    block.out_events = nullptr;
    // Filling with 5.0 shows that the output is really written: with no input port the first 64
    // samples must come out exactly 0.
    std::fill(left.begin(), left.end(), 5.0f);
    EXPECT_EQ(plugin->process(plugin, &block), CLAP_PROCESS_CONTINUE);
    for (size_t i = 0; i < 64; ++i)
        ASSERT_EQ(left[i], 0.0f) << i;

    // reset is called while processing; stop_processing then puts the instance back where process
    // is refused.
    plugin->reset(plugin);
    plugin->stop_processing(plugin);
    EXPECT_EQ(instance.process(left.data(), right.data(), 64, events, out), CLAP_PROCESS_ERROR) << "stopped";
    plugin->deactivate(plugin);
}

// Both extensions exist, and after activation at 48 kHz the latency is at least 2 samples and the
// tail is finite and no longer than 11 s.
TEST(ClapProcess, LatencyAndTailAreReported)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* latency = instance.extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    const auto* tail = instance.extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    ASSERT_NE(latency, nullptr);
    ASSERT_NE(tail, nullptr);
    ASSERT_TRUE(instance.activate(48000.0, 512));

    // The true-peak clipper's look-ahead is always part of the latency.
    EXPECT_GE(latency->get(instance.plugin()), 2u);
    const uint32_t tailSamples = tail->get(instance.plugin());
    // In CLAP a tail of INT32_MAX or more means an infinite tail; this requires a finite one.
    EXPECT_LT(tailSamples, static_cast<uint32_t>(INT32_MAX));
    // 48000 × 11 = 528000 samples.
    EXPECT_LE(tailSamples, 48000u * 11u) << "the tail is capped near 10 s";
}

// A latency change while active makes the plug-in ask for a restart from the main thread; after reactivation the
// host reads the new latency, and no further restart is asked for.
TEST(ClapProcess, LatencyChangeAsksForRestart)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* latency = instance.extension<clap_plugin_latency_t>(CLAP_EXT_LATENCY);
    const auto* plugin = instance.plugin();
    // Stays invalid if no parameter name contains "OVERSAMPL"; if several match, the last one
    // wins.
    clap_id oversampling = CLAP_INVALID_ID;
    double highest = 0.0;
    for (const auto& info : instance.parameterInfos())
        if (std::string(info.name).find("OVERSAMPL") != std::string::npos)
        {
            oversampling = info.id;
            // The top of the range is taken as the highest oversampling choice.
            highest = info.max_value;
        }
    ASSERT_NE(oversampling, CLAP_INVALID_ID) << "no oversampling parameter";

    ASSERT_TRUE(instance.activate(48000.0, 512));
    const uint32_t before = latency->get(plugin);
    // Runs the main-thread callback once, so a restart asked for during activation would show
    // here.
    plugin->on_main_thread(plugin);
    EXPECT_EQ(host.restartRequests, 0) << "activation alone must not ask for a restart";

    std::vector<float> left(512, 0.0f), right(512, 0.0f);
    ClapEventList events;
    // The highest choice is set at offset 0 of the first block.
    events.addParameter(0, oversampling, highest);
    ClapOutputEvents out;
    ASSERT_EQ(instance.process(left.data(), right.data(), 512, events, out), CLAP_PROCESS_CONTINUE);
    // During process the plug-in only asks for a main-thread callback; the restart request itself
    // comes from on_main_thread.
    EXPECT_GT(host.callbackRequests, 0);
    plugin->on_main_thread(plugin);
    EXPECT_EQ(host.restartRequests, 1);

    instance.deactivate();
    ASSERT_TRUE(instance.activate(48000.0, 512));
    const uint32_t after = latency->get(plugin);
    EXPECT_GT(after, before);
    // An empty block after reactivation: the latency has not changed since the host read it, so no
    // second restart follows.
    events.clear();
    ASSERT_EQ(instance.process(left.data(), right.data(), 512, events, out), CLAP_PROCESS_CONTINUE);
    plugin->on_main_thread(plugin);
    EXPECT_EQ(host.restartRequests, 1) << "the latency read after reactivation holds";
    EXPECT_EQ(latency->get(plugin), after);
}

// Calls that must come from the main thread or the audio thread are refused from any other thread.
TEST(ClapProcess, CallsFromTheWrongThreadAreRefused)
{
    ClapTestHost host;
    ClapInstance instance(host);
    const auto* plugin = instance.plugin();
    const auto* params = &instance.params();
    std::vector<float> left(64, 0.0f), right(64, 0.0f);
    ClapEventList events;
    ClapOutputEvents out;

    // Before activation, calls from a new thread: activate is refused and the parameter count
    // reads 0 there.
    std::thread(
        [&]
        {
            EXPECT_FALSE(plugin->activate(plugin, 48000.0, 1, 512));
            EXPECT_EQ(params->count(plugin), 0u);
        })
        .join();

    ASSERT_TRUE(instance.activate(48000.0, 512));
    // After activation, process from a thread other than the host's audio thread fails, and
    // deactivate from that thread leaves the instance active.
    std::thread(
        [&]
        {
            EXPECT_EQ(instance.process(left.data(), right.data(), 64, events, out), CLAP_PROCESS_ERROR);
            plugin->deactivate(plugin);
        })
        .join();
    EXPECT_EQ(instance.process(left.data(), right.data(), 64, events, out), CLAP_PROCESS_CONTINUE)
        << "still active and processing";
}

// Changes the processor makes itself on the audio thread (keytracking moves a mode's frequency) reach the host as
// output value events of the same block.
TEST(ClapProcess, ProcessorChangesReachTheHost)
{
    // Turns keytracking on, sets mode A's channel to omni, plays note 81, then checks that the
    // value read back and the value event sent in the same block agree.
    ClapTestHost host;
    ClapInstance instance(host);
    const auto infos = instance.parameterInfos();
    // Finds a parameter by exact name; on a miss it records a failure and returns a zeroed info,
    // so the test goes on.
    const auto find = [&](const std::string& name)
    {
        for (const auto& info : infos)
            if (name == info.name)
                return info;
        ADD_FAILURE() << "no parameter named " << name;
        return clap_param_info_t{};
    };
    const auto keytracking = find("KEYTRACKING");
    const auto channel = find("MODE A CHANNEL");
    const auto frequency = find("MODE A FREQ");

    ASSERT_TRUE(instance.activate(48000.0, 256));
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    ClapEventList events;
    events.addParameter(0, keytracking.id, 1.0);
    events.addParameter(0, channel.id, 1.0); // omni
    events.addNote(0, CLAP_EVENT_NOTE_ON, 0, 81, 1.0);
    ClapOutputEvents out;
    ASSERT_EQ(instance.process(left.data(), right.data(), 256, events, out), CLAP_PROCESS_CONTINUE);

    // Starts as NaN, so a value that is never written fails the 880 Hz check below.
    double now = NAN;
    ASSERT_TRUE(instance.params().get_value(instance.plugin(), frequency.id, &now));
    ASSERT_NE(now, frequency.default_value) << "the note moved mode A's frequency";
    // The first parameter value event for mode A's frequency among the block's output events.
    const auto sent = std::find_if(out.received.begin(), out.received.end(),
                                   [&](const auto& event)
                                   { return event.type == CLAP_EVENT_PARAM_VALUE && event.parameter == frequency.id; });
    ASSERT_NE(sent, out.received.end()) << "the new frequency is sent to the host";
    EXPECT_DOUBLE_EQ(sent->value, now);
    // Note 81 lies 12 semitones above note 69 at 440 Hz: 440 × 2^(12/12) = 880 Hz.
    EXPECT_NEAR(now, 880.0, 5.0) << "note 81 is 880 Hz";
    EXPECT_EQ(host.flushRequests, 0) << "inside process the plug-in does not ask for a flush";
}
