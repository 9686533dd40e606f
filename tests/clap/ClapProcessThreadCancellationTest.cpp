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

// An instance processing at eight times oversampling (the heaviest work per block), and one block of it as a host
// that calls process directly gives it.
class ClapProcessThreadCancellation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(instance.activate(48000.0, 2048));
        ClapEventList settings;
        for (const auto& info : instance.parameterInfos())
            if (std::string(info.name) == "OVERSAMPLING")
                settings.addParameter(0, info.id, info.max_value);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = 0.5f * static_cast<float>(std::sin(0.03 * static_cast<double>(i)));
        ASSERT_EQ(instance.process(left.data(), right.data(), 2048, settings, out), CLAP_PROCESS_CONTINUE);

        audio.data32 = channels;
        audio.channel_count = 2;
        processing.block.frames_count = 2048;
        processing.block.audio_inputs = &audio;
        processing.block.audio_outputs = &audio;
        processing.block.audio_inputs_count = 1;
        processing.block.audio_outputs_count = 1;
        processing.block.in_events = noEvents.get();
        processing.block.out_events = out.get();
    }

    // The instance goes on processing on the test's thread, with finite output.
    void expectProcessingGoesOn()
    {
        host.audioThread = std::this_thread::get_id();
        EXPECT_EQ(instance.process(left.data(), right.data(), 2048, noEvents, out), CLAP_PROCESS_CONTINUE);
        EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float s) { return std::isfinite(s); }));
        EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float s) { return std::isfinite(s); }));
    }

    ClapTestHost host;
    ClapInstance instance{ host };
    std::vector<float> left = std::vector<float>(2048), right = std::vector<float>(2048);
    float* channels[2] = { left.data(), right.data() };
    clap_audio_buffer_t audio{};
    ClapEventList noEvents;
    ClapOutputEvents out;
    CancelledProcessing processing{ host, instance.plugin() };
};

TEST_F(ClapProcessThreadCancellation, ProcessEndsWhereItsCallReturns)
{
    constexpr int trials = 150;
    EXPECT_EQ(cancelWhileProcessing({ becomeTheAudioThread, processOneBlock, &processing }, trials), trials);
    expectProcessingGoesOn();
}

// Every instruction of the entry point before and after the held call, and of the code it reaches there.
TEST_F(ClapProcessThreadCancellation, CancelAtEachInstructionAroundTheHeldCallUnwinds)
{
    EXPECT_GT(cancelAtEachInstruction({ becomeTheAudioThread, processOneBlock, &processing },
                                      reinterpret_cast<const void*>(instance.plugin()->process)),
              0);
    expectProcessingGoesOn();
}
