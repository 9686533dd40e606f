#include "HostedEditor.h"
#include "support/BusyCores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty();
}

// Instances of one format, each processing audio on its own thread as a host's engine would.
class RunningInstances
{
public:
    RunningInstances(PluginFormat format, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto plugin = loadTessel(format, sampleRate, blockSize);
            if (plugin == nullptr)
                return;
            plugin->enableAllBuses();
            plugin->prepareToPlay(sampleRate, blockSize);
            plugins.push_back(std::move(plugin));
        }
        for (auto& plugin : plugins)
            threads.emplace_back([this, p = plugin.get()] { process(*p); });
    }

    ~RunningInstances()
    {
        running = false;
        for (auto& thread : threads)
            thread.join();
        for (auto& plugin : plugins)
            plugin->releaseResources();
    }

    bool loaded(int count) const { return static_cast<int>(plugins.size()) == count; }
    bool finite() const { return allFinite.load(); }
    int blocks() const { return processed.load(); }

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;

private:
    void process(juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random;
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample(ch, i, random.nextFloat() - 0.5f);
            plugin.processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite(buffer.getSample(ch, i)))
                        allFinite = false;
            ++processed;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;
    std::atomic<bool> running{ true };
    std::atomic<bool> allFinite{ true };
    std::atomic<int> processed{ 0 };
    std::vector<std::thread> threads;
};

// Pumps messages for a while so that the open editors go on drawing.
void keepDrawing(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    pumpMessagesUntil([end] { return juce::Time::getMillisecondCounter() >= end; }, milliseconds + 1000);
}

// Format, number of editors, other processes busy on every core.
using Case = std::tuple<PluginFormat, int, bool>;

class MultipleEditors : public ::testing::TestWithParam<Case>
{
};
} // namespace

// Several instances of one format in one process, each with its editor open, processing audio all the while: the
// editors are closed one by one in a random order while the others draw (every other round before they have drawn),
// then all opened again, round after round. No GL error, no crash or hang, finite audio, and (checked by ctest on
// the program's output) no object left alive when the plug-in module unloads. With busy processes on every core the
// same must hold.
TEST_P(MultipleEditors, CloseInAnyOrderWhileTheOthersDrawAndAudioRuns)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no X display";
    const auto [format, count, starved] = GetParam();
    ASSERT_TRUE(GLXFrameWatch::isWatching());
    editorSettingsFile().deleteFile();
    GLXFrameWatch::takeErrors();
    std::optional<BusyCores> busy;
    if (starved)
        busy.emplace();

    RunningInstances instances(format, count);
    ASSERT_TRUE(instances.loaded(count));
    std::mt19937 random(static_cast<unsigned>(count * 7919 + (starved ? 1 : 0)));
    const int rounds = starved ? 4 : 10;
    for (int round = 0; round < rounds && !HasFatalFailure(); ++round)
    {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<HostedEditor>> editors;
        for (auto& plugin : instances.plugins)
        {
            editors.push_back(std::make_unique<HostedEditor>(*plugin));
            ASSERT_NE(editors.back()->get(), nullptr);
        }
        // Every other round closes the editors while their contexts are still being created.
        if (round % 2 == 0)
        {
            EXPECT_TRUE(waitForFrames(3 * count, starved ? 240000 : 60000)) << "the editors draw";
        }

        std::shuffle(editors.begin(), editors.end(), random);
        while (!editors.empty())
        {
            editors.back()->close();
            editors.pop_back();
            keepDrawing(50);
        }
        const auto errors = GLXFrameWatch::takeErrors();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    EXPECT_TRUE(instances.finite());
    EXPECT_GT(instances.blocks(), 0);
}

INSTANTIATE_TEST_SUITE_P(Editors, MultipleEditors,
                         ::testing::Combine(::testing::Values(PluginFormat::vst3, PluginFormat::lv2),
                                            ::testing::Values(2, 4), ::testing::Bool()),
                         [](const auto& info)
                         {
                             return std::string(formatName(std::get<0>(info.param))) + "_"
                                    + std::to_string(std::get<1>(info.param)) + "Editors"
                                    + (std::get<2>(info.param) ? "_BusyCores" : "");
                         });
