#include "HostedEditor.h"
#include "RawState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// The plug-in's whole lifetime as a host drives it, through the built VST3 and LV2 bundles: made, prepared at
// several rates and block sizes, processing on an audio thread while an automation thread moves parameters, its
// state saved and restored and its editor opened and closed on the host's message thread meanwhile, released and
// destroyed while its parameter tree still has changes to write. scripts/run-asan-tests.sh runs these against
// bundles built with AddressSanitizer and UndefinedBehaviorSanitizer, where a fault in any of it is reported.
namespace
{
struct PlaySetting
{
    double sampleRate;
    int blockSize;
};

constexpr PlaySetting playSettings[] = { { 44100.0, 64 }, { 48000.0, 512 }, { 96000.0, 1024 }, { 22050.0, 33 } };

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty();
}

// A host's audio and automation threads on one prepared instance. The audio thread processes blocks of random
// sizes up to the prepared one, noise with a note now and then (keytracking moves parameters from there too); the
// automation thread sets ten random parameters every ten milliseconds. Both stop when this goes.
class HostThreads
{
public:
    HostThreads(juce::AudioPluginInstance& pluginToDrive, int blockSize, unsigned seed)
        : plugin(pluginToDrive), maximumBlock(blockSize)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter != plugin.getBypassParameter() && parameter->isAutomatable())
                automatable.push_back(parameter);
        audio = std::thread([this, seed] { processUntilStopped(seed); });
        automation = std::thread([this, seed] { automateUntilStopped(seed + 1); });
    }

    ~HostThreads() { stop(); }

    void stop()
    {
        running = false;
        if (audio.joinable())
            audio.join();
        if (automation.joinable())
            automation.join();
    }

    bool outputFinite() const { return finite.load(); }
    int processedBlocks() const { return blocks.load(); }
    int parameterChanges() const { return changes.load(); }

private:
    void processUntilStopped(unsigned seed)
    {
        std::minstd_rand random(seed);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        std::uniform_int_distribution<int> length(1, maximumBlock);
        juce::AudioBuffer<float> buffer(2, maximumBlock);
        juce::MidiBuffer midi;
        while (running.load())
        {
            const int samples = (random() % 4 == 0) ? length(random) : maximumBlock;
            juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, samples);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < samples; ++i)
                    block.setSample(channel, i, noise(random));
            midi.clear();
            if (random() % 16 == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36 + static_cast<int>(random() % 48), 0.8f), 0);
            else if (random() % 16 == 0)
                midi.addEvent(juce::MidiMessage::allNotesOff(1), 0);
            plugin.processBlock(block, midi);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < samples; ++i)
                    if (!std::isfinite(block.getSample(channel, i)))
                        finite = false;
            ++blocks;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void automateUntilStopped(unsigned seed)
    {
        std::minstd_rand random(seed);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        if (automatable.empty())
            return;
        while (running.load())
        {
            for (int i = 0; i < 10; ++i)
            {
                auto* parameter = automatable[random() % automatable.size()];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost(value(random));
                parameter->endChangeGesture();
                ++changes;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    juce::AudioPluginInstance& plugin;
    const int maximumBlock;
    std::vector<juce::AudioProcessorParameter*> automatable;
    std::atomic<bool> running{ true };
    std::atomic<bool> finite{ true };
    std::atomic<int> blocks{ 0 };
    std::atomic<int> changes{ 0 };
    std::thread audio;
    std::thread automation;
};

void prepare(juce::AudioPluginInstance& plugin, const PlaySetting& setting)
{
    plugin.enableAllBuses();
    plugin.setRateAndBufferSizeDetails(setting.sampleRate, setting.blockSize);
    plugin.prepareToPlay(setting.sampleRate, setting.blockSize);
}

// Restores the instance's own state with a current preset named in it, as in a session saved while a preset was
// loaded: the plug-in then checks every parameter change its parameter tree writes against that preset (the
// modified marker), so each write of the tree takes a while, and a teardown that races it is caught far more often.
void restoreWithCurrentPreset(juce::AudioPluginInstance& plugin, PluginFormat format)
{
    const auto raw = rawStateOf(plugin, format);
    auto state = nlohmann::json::parse(raw.substr(0, raw.find('\0')), nullptr, false);
    ASSERT_TRUE(state.is_object());
    state["__preset_name"] = tesselDataFolder().getChildFile("presets/Session.preset").getFullPathName().toStdString();
    state["__preset_modified"] = false;
    setRawState(plugin, format, state.dump());
}

// What a host's message thread does while the instance plays: saves the state and restores it, and, where there
// is a display, opens the editor, lets it draw and closes it again.
void useOnMessageThread(juce::AudioPluginInstance& plugin, bool withEditor)
{
    juce::MemoryBlock saved;
    plugin.getStateInformation(saved);
    EXPECT_GT(saved.getSize(), 0u);
    plugin.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    if (withEditor)
    {
        HostedEditor editor(plugin);
        ASSERT_NE(editor.get(), nullptr);
        EXPECT_TRUE(waitForFrames(1)) << "the editor draws";
    }
    pumpMessagesUntil([] { return false; }, 20);
}

class HostLifetime : public ::testing::TestWithParam<PluginFormat>
{
};
} // namespace

// One instance through every play setting in turn, used from the message thread while it is automated, and
// destroyed straight after the automation stops.
TEST_P(HostLifetime, WholeLifetimeWhileAutomated)
{
    auto plugin = loadTessel(GetParam(), playSettings[0].sampleRate, playSettings[0].blockSize);
    ASSERT_NE(plugin, nullptr);
    unsigned seed = 1;
    for (const auto& setting : playSettings)
    {
        SCOPED_TRACE(testing::Message() << setting.sampleRate << " Hz, " << setting.blockSize << " samples");
        prepare(*plugin, setting);
        restoreWithCurrentPreset(*plugin, GetParam());
        HostThreads threads(*plugin, setting.blockSize, seed += 2);
        for (int round = 0; round < 3 && !HasFatalFailure(); ++round)
            useOnMessageThread(*plugin, hasDisplay() && round == 1);
        // The threads must have had their turn before they stop.
        EXPECT_TRUE(pumpMessagesUntil([&] { return threads.processedBlocks() >= 20; }, 60000));
        threads.stop();
        EXPECT_TRUE(threads.outputFinite());
        EXPECT_GT(threads.parameterChanges(), 0);
        plugin->releaseResources();
    }

    // Destroyed while the parameter tree still writes the last changes.
    prepare(*plugin, playSettings[1]);
    restoreWithCurrentPreset(*plugin, GetParam());
    {
        HostThreads threads(*plugin, playSettings[1].blockSize, 99);
        EXPECT_TRUE(pumpMessagesUntil([&] { return threads.parameterChanges() >= 200; }, 60000));
    }
    plugin->releaseResources();
    plugin.reset();
}

// Several instances at once, each processing and automated from threads of its own, their states crossed from one
// to another, destroyed in a random order while the others go on, round after round (the way a validating host
// makes a fresh instance for every test). Destruction comes at random moments after a burst of automation.
TEST_P(HostLifetime, InstancesComeAndGoWhileOthersAreAutomated)
{
    std::minstd_rand random(27);
    for (int round = 0; round < 6 && !HasFatalFailure(); ++round)
    {
        SCOPED_TRACE(round);
        struct Driven
        {
            std::unique_ptr<juce::AudioPluginInstance> plugin;
            std::unique_ptr<HostThreads> threads;
        };
        std::vector<Driven> instances;
        for (int i = 0; i < 4; ++i)
        {
            const auto& setting = playSettings[static_cast<size_t>(i + round) % std::size(playSettings)];
            auto plugin = loadTessel(GetParam(), setting.sampleRate, setting.blockSize);
            ASSERT_NE(plugin, nullptr);
            prepare(*plugin, setting);
            restoreWithCurrentPreset(*plugin, GetParam());
            auto threads =
                std::make_unique<HostThreads>(*plugin, setting.blockSize, static_cast<unsigned>(round * 10 + i));
            instances.push_back({ std::move(plugin), std::move(threads) });
        }
        pumpMessagesUntil([] { return false; }, static_cast<int>(random() % 80));

        juce::MemoryBlock saved;
        instances.front().plugin->getStateInformation(saved);
        for (auto& instance : instances)
            instance.plugin->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));

        std::shuffle(instances.begin(), instances.end(), random);
        while (!instances.empty())
        {
            pumpMessagesUntil([] { return false; }, static_cast<int>(random() % 40));
            auto& last = instances.back();
            last.threads->stop();
            EXPECT_TRUE(last.threads->outputFinite());
            last.plugin->releaseResources();
            last.plugin.reset();
            instances.pop_back();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostLifetime, ::testing::Values(PluginFormat::vst3, PluginFormat::lv2),
                         [](const auto& info) { return std::string(formatName(info.param)); });
