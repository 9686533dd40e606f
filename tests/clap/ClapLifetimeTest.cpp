#include "ClapHostWindow.h"
#include "support/ClapTestHost.h"
#include "support/GLXFrameWatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

// The plug-in's whole lifetime as a host drives it, through clap_entry: made, activated at several rates and block
// sizes, processing on an audio thread while an automation thread moves parameters, its state saved and loaded and
// its editor opened and closed on the host's main thread meanwhile, deactivated and destroyed while its parameter
// tree still has changes to write. scripts/run-asan-tests.sh runs these against a module built with
// AddressSanitizer and UndefinedBehaviorSanitizer, where a fault in any of it is reported.
namespace
{
struct PlaySetting
{
    double sampleRate;
    uint32_t blockSize;
};

constexpr PlaySetting playSettings[] = { { 44100.0, 64 }, { 48000.0, 512 }, { 96000.0, 1024 }, { 22050.0, 33 } };

// A host's audio and automation threads on one active instance. The automation thread picks ten random parameters
// and values every ten milliseconds and queues them; the audio thread hands what is queued to the next block as
// parameter events, with a note now and then, and processes blocks of random sizes up to the active one.
class ClapHostThreads
{
public:
    ClapHostThreads(ClapInstance& instanceToDrive, ClapTestHost& hostOfInstance, uint32_t blockSize, unsigned seed)
        : instance(instanceToDrive), host(hostOfInstance), maximumBlock(blockSize),
          infos(instanceToDrive.parameterInfos())
    {
        std::promise<void> registered;
        audio = std::thread(
            [this, seed, ready = registered.get_future()]() mutable
            {
                ready.wait();
                processUntilStopped(seed);
            });
        host.audioThread = audio.get_id();
        registered.set_value();
        automation = std::thread([this, seed] { automateUntilStopped(seed + 1); });
    }

    ~ClapHostThreads() { stop(); }

    void stop()
    {
        running = false;
        if (audio.joinable())
            audio.join();
        if (automation.joinable())
            automation.join();
        host.audioThread = std::this_thread::get_id();
    }

    bool outputFinite() const { return finite.load(); }
    int processedBlocks() const { return blocks.load(); }
    int parameterChanges() const { return changes.load(); }

private:
    struct Change
    {
        clap_id id;
        double value;
    };

    void processUntilStopped(unsigned seed)
    {
        std::minstd_rand random(seed);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::uniform_int_distribution<uint32_t> length(1, maximumBlock);
        std::vector<float> left(maximumBlock), right(maximumBlock);
        ClapEventList events;
        ClapOutputEvents out;
        std::vector<Change> changesToSend;
        while (running.load())
        {
            {
                const std::lock_guard lock(pendingLock);
                changesToSend.swap(pending);
            }
            events.clear();
            for (const auto& change : changesToSend)
                events.addParameter(0, change.id, change.value);
            changesToSend.clear();
            if (random() % 16 == 0)
                events.addNote(0, CLAP_EVENT_NOTE_ON, 0, static_cast<int16_t>(36 + random() % 48), 0.8);

            const uint32_t frames = (random() % 4 == 0) ? length(random) : maximumBlock;
            for (uint32_t i = 0; i < frames; ++i)
            {
                left[i] = noise(random);
                right[i] = noise(random);
            }
            instance.process(left.data(), right.data(), frames, events, out);
            for (uint32_t i = 0; i < frames; ++i)
                if (!std::isfinite(left[i]) || !std::isfinite(right[i]))
                    finite = false;
            out.received.clear();
            ++blocks;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void automateUntilStopped(unsigned seed)
    {
        std::minstd_rand random(seed);
        std::uniform_real_distribution<double> position(0.0, 1.0);
        if (infos.empty())
            return;
        while (running.load())
        {
            {
                const std::lock_guard lock(pendingLock);
                for (int i = 0; i < 10; ++i)
                {
                    const auto& info = infos[random() % infos.size()];
                    double value = info.min_value + position(random) * (info.max_value - info.min_value);
                    if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
                        value = std::round(value);
                    pending.push_back({ info.id, value });
                    ++changes;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    ClapInstance& instance;
    ClapTestHost& host;
    const uint32_t maximumBlock;
    const std::vector<clap_param_info_t> infos;
    std::mutex pendingLock;
    std::vector<Change> pending;
    std::atomic<bool> running{ true };
    std::atomic<bool> finite{ true };
    std::atomic<int> blocks{ 0 };
    std::atomic<int> changes{ 0 };
    std::thread audio;
    std::thread automation;
};

// Opens the editor in the host window, waits until it has drawn a frame and closes it again.
void openDrawAndClose(ClapTestHost& host, ClapInstance& instance, HostWindow& window)
{
    const auto* gui = instance.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    clap_window_t parent{};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = window.id();
    ASSERT_TRUE(gui->create(instance.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE(gui->set_parent(instance.plugin(), &parent));
    EXPECT_TRUE(gui->show(instance.plugin()));
    const int target = GLXFrameWatch::swappedFrames() + 1;
    EXPECT_TRUE(pumpUntil(
        host, instance.plugin(), [&] { return GLXFrameWatch::swappedFrames() >= target; },
        std::chrono::milliseconds(60000)))
        << "the editor draws";
    gui->destroy(instance.plugin());
    EXPECT_TRUE(pumpUntil(host, instance.plugin(), [&] { return window.children().empty(); }));
}

// Loads the instance's own state with a current preset named in it, as in a session saved while a preset was
// loaded: the plug-in then checks every parameter change its parameter tree writes against that preset (the
// modified marker), so each write of the tree takes a while, and a teardown that races it is caught far more often.
void loadWithCurrentPreset(ClapInstance& instance)
{
    const auto bytes = instance.saveState();
    auto state = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    ASSERT_TRUE(state.is_object());
    state["__preset_name"] = (std::filesystem::path(std::getenv("HOME")) / "Documents" / "Hollowmere Studio" / "tessel"
                              / "presets" / "Session.preset")
                                 .string();
    state["__preset_modified"] = false;
    const auto text = state.dump();
    ASSERT_TRUE(instance.loadState(std::vector<uint8_t>(text.begin(), text.end())));
}

void pauseFor(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
} // namespace

// One instance through every play setting in turn, used from the main thread while it is automated, and destroyed
// straight after the automation stops.
TEST(ClapLifetime, WholeLifetimeWhileAutomated)
{
    std::unique_ptr<HostWindow> window;
    if (hasDisplay())
        window = std::make_unique<HostWindow>(false);
    ClapTestHost host;
    auto instance = std::make_unique<ClapInstance>(host);
    ASSERT_TRUE(instance->initialised());
    unsigned seed = 1;
    for (const auto& setting : playSettings)
    {
        SCOPED_TRACE(testing::Message() << setting.sampleRate << " Hz, " << setting.blockSize << " samples");
        ASSERT_TRUE(instance->activate(setting.sampleRate, setting.blockSize));
        loadWithCurrentPreset(*instance);
        ClapHostThreads threads(*instance, host, setting.blockSize, seed += 2);
        for (int round = 0; round < 3 && !HasFatalFailure(); ++round)
        {
            const auto bytes = instance->saveState();
            EXPECT_FALSE(bytes.empty());
            EXPECT_TRUE(instance->loadState(bytes));
            if (window != nullptr && round == 1)
                openDrawAndClose(host, *instance, *window);
            pauseFor(20);
        }
        // The threads must have had their turn before they stop.
        for (int i = 0; i < 6000 && threads.processedBlocks() < 20; ++i)
            pauseFor(10);
        threads.stop();
        EXPECT_GE(threads.processedBlocks(), 20);
        EXPECT_TRUE(threads.outputFinite());
        EXPECT_GT(threads.parameterChanges(), 0);
        instance->deactivate();
    }

    // Destroyed while the parameter tree still writes the last changes.
    ASSERT_TRUE(instance->activate(playSettings[1].sampleRate, playSettings[1].blockSize));
    loadWithCurrentPreset(*instance);
    {
        ClapHostThreads threads(*instance, host, playSettings[1].blockSize, 99);
        for (int i = 0; i < 6000 && threads.parameterChanges() < 200; ++i)
            pauseFor(10);
    }
    instance.reset();
}

// Several instances at once, each processing and automated from threads of its own, their states crossed from one
// to another, destroyed in a random order while the others go on, round after round. Destruction comes at random
// moments after a burst of automation.
TEST(ClapLifetime, InstancesComeAndGoWhileOthersAreAutomated)
{
    std::minstd_rand random(27);
    for (int round = 0; round < 6 && !HasFatalFailure(); ++round)
    {
        SCOPED_TRACE(round);
        struct Driven
        {
            std::unique_ptr<ClapTestHost> host;
            std::unique_ptr<ClapInstance> instance;
            std::unique_ptr<ClapHostThreads> threads;
        };
        std::vector<Driven> instances;
        for (int i = 0; i < 4; ++i)
        {
            const auto& setting = playSettings[static_cast<size_t>(i + round) % std::size(playSettings)];
            Driven driven;
            driven.host = std::make_unique<ClapTestHost>();
            driven.instance = std::make_unique<ClapInstance>(*driven.host);
            ASSERT_TRUE(driven.instance->activate(setting.sampleRate, setting.blockSize));
            loadWithCurrentPreset(*driven.instance);
            driven.threads = std::make_unique<ClapHostThreads>(*driven.instance, *driven.host, setting.blockSize,
                                                               static_cast<unsigned>(round * 10 + i));
            instances.push_back(std::move(driven));
        }
        pauseFor(static_cast<int>(random() % 80));

        const auto bytes = instances.front().instance->saveState();
        for (auto& driven : instances)
            EXPECT_TRUE(driven.instance->loadState(bytes));

        std::shuffle(instances.begin(), instances.end(), random);
        while (!instances.empty())
        {
            pauseFor(static_cast<int>(random() % 40));
            auto& last = instances.back();
            last.threads->stop();
            EXPECT_TRUE(last.threads->outputFinite());
            last.instance.reset();
            instances.pop_back();
        }
    }
}
