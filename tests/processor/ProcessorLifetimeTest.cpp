#include "processor/AudioPluginAudioProcessor.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

// Plug-in wrappers build and destroy the processor on the host's thread while JUCE's messages and timers run on
// another (JUCE's LV2 wrapper on every instance, and JUCE's LV2 host re-creates the instance on every prepare).
// Here the test's main thread is JUCE's message thread and keeps dispatching, while another thread builds
// processors, moves every parameter (so the parameter tree's timer has a long write to do: a current preset makes
// each written value check the modified marker) and destroys them at random moments. A teardown that is not held
// off the running write frees what the write still reads (AddressSanitizer reports it in scripts/run-asan-tests.sh;
// without it, a crash now and then).
TEST(ProcessorLifetime, BuiltAndDestroyedOnAnotherThreadWhileTheTreeIsWritten)
{
    std::atomic<bool> done{ false };
    std::atomic<int> destroyed{ 0 };
    std::thread host(
        [&]
        {
            std::minstd_rand random(27);
            for (int round = 0; round < 40; ++round)
            {
                auto processor = std::make_unique<AudioPluginAudioProcessor>();
                juce::MemoryBlock block;
                processor->getStateInformation(block);
                auto state = nlohmann::json::parse(block.toString().toStdString());
                state["__preset_name"] = "/nowhere/Session.preset";
                state["__preset_modified"] = false;
                const auto text = state.dump();
                processor->setStateInformation(text.data(), static_cast<int>(text.size()));
                for (auto* parameter : processor->getParameters())
                    parameter->setValueNotifyingHost(static_cast<float>(random() % 1000) / 1000.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 30));
                processor.reset();
                ++destroyed;
            }
            done = true;
        });
    EXPECT_TRUE(pumpMessagesUntil([&] { return done.load(); }, 600000));
    host.join();
    EXPECT_EQ(destroyed.load(), 40);
}
