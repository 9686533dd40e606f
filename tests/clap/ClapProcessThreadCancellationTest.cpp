#include "support/CancellableProcessThread.h"
#include "support/ClapTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

// A host whose process thread is cancelled at any instruction (as JACK does to its client's thread when the host
// deactivates it) loses that thread and nothing else: the cancel takes effect when the process call returns, the
// host goes on processing on another thread, and the output stays finite.
namespace
{
struct CancelledProcessing
{
    ClapTestHost& host;
    const clap_plugin_t* plugin;
    clap_process_t block{};
};

void becomeTheAudioThread(void* context)
{
    static_cast<CancelledProcessing*>(context)->host.audioThread = std::this_thread::get_id();
}

void processOneBlock(void* context)
{
    auto* processing = static_cast<CancelledProcessing*>(context);
    processing->plugin->process(processing->plugin, &processing->block);
}
} // namespace

TEST(ClapProcessThreadCancellation, ProcessEndsWhereItsCallReturns)
{
    ClapTestHost host;
    ClapInstance instance(host);
    ASSERT_TRUE(instance.activate(48000.0, 2048));
    // The heaviest work per block: eight times oversampling.
    ClapEventList settings;
    for (const auto& info : instance.parameterInfos())
        if (std::string(info.name) == "OVERSAMPLING")
            settings.addParameter(0, info.id, info.max_value);
    std::vector<float> left(2048), right(2048);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = 0.5f * static_cast<float>(std::sin(0.03 * static_cast<double>(i)));
    ClapOutputEvents out;
    ASSERT_EQ(instance.process(left.data(), right.data(), 2048, settings, out), CLAP_PROCESS_CONTINUE);

    float* channels[2] = { left.data(), right.data() };
    clap_audio_buffer_t audio{};
    audio.data32 = channels;
    audio.channel_count = 2;
    ClapEventList noEvents;
    CancelledProcessing processing{ host, instance.plugin() };
    processing.block.frames_count = 2048;
    processing.block.audio_inputs = &audio;
    processing.block.audio_outputs = &audio;
    processing.block.audio_inputs_count = 1;
    processing.block.audio_outputs_count = 1;
    processing.block.in_events = noEvents.get();
    processing.block.out_events = out.get();

    constexpr int trials = 150;
    EXPECT_EQ(cancelWhileProcessing({ becomeTheAudioThread, processOneBlock, &processing }, trials), trials);

    host.audioThread = std::this_thread::get_id();
    EXPECT_EQ(instance.process(left.data(), right.data(), 2048, noEvents, out), CLAP_PROCESS_CONTINUE);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float s) { return std::isfinite(s); }));
    EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float s) { return std::isfinite(s); }));
}
