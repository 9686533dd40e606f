#include "ClapHostWindow.h"
#include "support/BusyCores.h"
#include "support/ClapTestHost.h"
#include "support/GLXFrameWatch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
// One instance with its own host and host window, processing audio on its own thread, which the host takes for its
// audio thread.
struct RunningInstance
{
    RunningInstance() : instance(host)
    {
        ok = window.isOpen() && instance.activate(48000.0, blockSize);
        audio = std::thread(
            [this]
            {
                while (!started.load())
                    std::this_thread::yield();
                std::vector<float> left(blockSize), right(blockSize);
                std::minstd_rand random(7);
                std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
                ClapEventList events;
                ClapOutputEvents out;
                while (running.load())
                {
                    for (uint32_t i = 0; i < blockSize; ++i)
                    {
                        left[i] = noise(random);
                        right[i] = noise(random);
                    }
                    instance.process(left.data(), right.data(), blockSize, events, out);
                    for (uint32_t i = 0; i < blockSize; ++i)
                        if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                            finite = false;
                    ++blocks;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
        host.audioThread = audio.get_id();
        started = true;
    }

    ~RunningInstance()
    {
        running = false;
        audio.join();
        host.audioThread = std::this_thread::get_id();
        closeEditor();
        instance.deactivate();
    }

    const clap_plugin_gui_t* gui() const { return instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI); }

    bool openEditor()
    {
        clap_window_t parent{};
        parent.api = CLAP_WINDOW_API_X11;
        parent.x11 = window.id();
        editorOpen = gui()->create(instance.plugin(), CLAP_WINDOW_API_X11, false)
                     && gui()->set_parent(instance.plugin(), &parent) && gui()->show(instance.plugin());
        return editorOpen;
    }

    void closeEditor()
    {
        if (editorOpen)
            gui()->destroy(instance.plugin());
        editorOpen = false;
    }

    // One turn of the host's loop: JUCE's file descriptors and timers of this instance.
    void pumpOnce()
    {
        pumpUntil(host, instance.plugin(), [] { return true; });
    }

    static constexpr uint32_t blockSize = 512;
    HostWindow window;
    ClapTestHost host;
    ClapInstance instance;
    bool ok = false;
    bool editorOpen = false;
    std::atomic<bool> started{ false };
    std::atomic<bool> running{ true };
    std::atomic<bool> finite{ true };
    std::atomic<int> blocks{ 0 };
    std::thread audio;
};

// Turns the loops of every instance until the condition holds or the time is up.
bool pumpAll(std::vector<std::unique_ptr<RunningInstance>>& instances, const std::function<bool()>& condition,
             int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        for (auto& instance : instances)
            instance->pumpOnce();
    }
    return true;
}

// Number of editors, other processes busy on every core.
using Case = std::tuple<int, bool>;

class ClapMultipleEditors : public ::testing::TestWithParam<Case>
{
};
} // namespace

// Several instances in one process, each with its editor open in its own host window and processing audio all the
// while: the editors are closed one by one in a random order while the others draw (every other round before they
// have drawn), then all opened again, round after round. No GL error, no crash or hang, finite audio; with busy
// processes on every core too.
TEST_P(ClapMultipleEditors, CloseInAnyOrderWhileTheOthersDrawAndAudioRuns)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no X display";
    ASSERT_TRUE(GLXFrameWatch::isWatching());
    const auto [count, starved] = GetParam();
    GLXFrameWatch::takeErrors();
    std::optional<BusyCores> busy;
    if (starved)
        busy.emplace();

    std::vector<std::unique_ptr<RunningInstance>> instances;
    for (int i = 0; i < count; ++i)
    {
        instances.push_back(std::make_unique<RunningInstance>());
        ASSERT_TRUE(instances.back()->ok);
    }
    std::mt19937 random(static_cast<unsigned>(count * 104729 + (starved ? 1 : 0)));
    const int rounds = starved ? 4 : 10;
    for (int round = 0; round < rounds && !HasFatalFailure(); ++round)
    {
        SCOPED_TRACE(round);
        for (auto& instance : instances)
            ASSERT_TRUE(instance->openEditor());
        // Every other round closes the editors while their contexts are still being created.
        if (round % 2 == 0)
        {
            const int target = GLXFrameWatch::swappedFrames() + 3 * count;
            EXPECT_TRUE(pumpAll(
                instances, [&] { return GLXFrameWatch::swappedFrames() >= target; }, starved ? 240000 : 60000))
                << "the editors draw";
        }

        std::vector<RunningInstance*> order;
        for (auto& instance : instances)
            order.push_back(instance.get());
        std::shuffle(order.begin(), order.end(), random);
        for (auto* instance : order)
        {
            instance->closeEditor();
            EXPECT_TRUE(pumpAll(
                instances, [instance] { return instance->window.children().empty(); }, 10000))
                << "the closed editor's window goes";
            pumpAll(
                instances, [] { return false; }, 50);
        }
        const auto errors = GLXFrameWatch::takeErrors();
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    for (auto& instance : instances)
    {
        EXPECT_TRUE(instance->finite.load());
        EXPECT_GT(instance->blocks.load(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, ClapMultipleEditors,
                         ::testing::Combine(::testing::Values(2, 4), ::testing::Values(false, true)),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param)) + "Editors"
                                    + (std::get<1>(info.param) ? "_BusyCores" : "");
                         });
