#include "allocation/HostThread.h"

#ifdef _WIN32
#include "hosts/PluginLoader.h"
#include "support/ModuleHeapCalls.h"
#else
#include "hosts/HostedEditor.h"
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The built VST3 and LV2 loaded through JUCE's hosting classes, processed on a host audio thread whose heap calls
// are counted (the program replaces the heap functions for the plug-in too), while another thread moves parameters
// and the message thread restores states and runs the editor, as a host does.
namespace
{
constexpr int preparedBlock = 512;

#ifdef _WIN32
// The editor on the desktop, as the Windows host tests open it; the software renderer's first frames are given time.
class OpenEditor
{
public:
    explicit OpenEditor(juce::AudioPluginInstance& instance) : editor(instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        editor->addToDesktop(0);
        editor->setVisible(true);
        pumpMessagesUntil([] { return false; }, 1500);
    }

    ~OpenEditor()
    {
        editor.reset();
        pumpMessagesUntil([] { return false; }, 200);
    }

    juce::AudioProcessorEditor* get() const { return editor.get(); }
    bool draws() const { return editor != nullptr; }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
#else
class OpenEditor : public HostedEditor
{
public:
    using HostedEditor::HostedEditor;
    bool draws() const { return waitForFrames(2); }
};
#endif

class AudioThreadHeapCalls : public ::testing::TestWithParam<PluginFormat>
{
protected:
    void SetUp() override
    {
        plugin = loadTessel(GetParam(), 48000.0, preparedBlock);
        ASSERT_NE(plugin, nullptr);
        // JUCE's hosting classes make heap calls of their own on the audio thread as they feed the plug-in (their
        // event lists and buffers grow); the plug-in's calls are those made with its code on the stack.
#ifdef _WIN32
        ASSERT_GT(countHeapCallsOfModule(GetParam() == PluginFormat::vst3 ? "Tessel.vst3" : "Tessel.dll"), 0);
#else
        ASSERT_TRUE(countOnlyCallsThroughModule(GetParam() == PluginFormat::vst3 ? "Tessel.so" : "libTessel.so"));
#endif
        buffer.setSize(2, preparedBlock);
        midi.ensureSize(4096);
        for (auto* parameter : plugin->getParameters())
        {
            if (parameter->getName(1024) == "OVERSAMPLING")
                oversampling = parameter;
            else
                automated.push_back(parameter);
        }
        ASSERT_NE(oversampling, nullptr);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
    }

    // Prepares, then processes one block on the message thread, uncounted. Builds with tests count the objects of
    // JUCE's leak-detected classes: each class's counter is made the first time the process makes such an object
    // (the LV2 wrapper makes some only in its run call), and registering the counter's destructor at exit can
    // allocate. The deliverables have no such counters.
    void prepare(double sampleRate)
    {
        rate = sampleRate;
        plugin->prepareToPlay(sampleRate, preparedBlock);
        automate(4);
        midi.clear();
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, static_cast<juce::uint8>(100)), 0);
        buffer.clear();
        plugin->processBlock(buffer, midi);
    }

    // The automation thread moves `count` parameters, picked at random, to random values.
    void automate(int count)
    {
        automation.run(
            [this, count]
            {
                for (int i = 0; i < count; ++i)
                    automated[static_cast<size_t>(random.nextInt(static_cast<int>(automated.size())))]->setValue(
                        random.nextFloat());
            });
    }

    void setOversampling(int index)
    {
        automation.run([this, index] { oversampling->setValue(static_cast<float>(index) / 3.0f); });
    }

    // Processes one block on the audio thread while the message thread goes on handling its messages, and checks
    // that the audio thread made no heap call.
    void process(int size, const std::string& what)
    {
        buffer.setSize(2, size, false, false, true);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < size; ++i)
                buffer.setSample(channel, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        midi.clear();
        if (++blocks % 5 == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 36 + blocks % 48, static_cast<juce::uint8>(100)), 0);
        audio.start([this] { plugin->processBlock(buffer, midi); });
        while (!audio.finished())
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        const auto calls = audio.wait();
        EXPECT_TRUE(calls.none()) << formatName(GetParam()) << ", " << what << ", block " << blocks << " of " << size
                                  << " samples at " << rate << " Hz: " << calls;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioProcessorParameter* oversampling = nullptr;
    std::vector<juce::AudioProcessorParameter*> automated;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random{ 31 };
    double rate = 48000.0;
    int blocks = 0;
    HostThread automation;
    HostThread audio;
};
} // namespace

// The formats want no block longer than the one they were prepared for; shorter ones come in any size.
TEST_P(AudioThreadHeapCalls, NoneAtAnyRateAndBlockSizeWhileParametersMove)
{
    const int sizes[] = { preparedBlock, 1, 64, 333, preparedBlock - 1, 128 };
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        prepare(sampleRate);
        for (int block = 0; block < 36; ++block)
        {
            automate(4);
            process(sizes[block % 6], "parameters moved by another thread");
        }
    }
}

TEST_P(AudioThreadHeapCalls, NoneAtEveryOversamplingFactorAndAcrossItsChanges)
{
    prepare(48000.0);
    for (int factor : { 0, 1, 2, 3, 1, 3, 0, 2, 0 })
    {
        setOversampling(factor);
        // The voices' storage for the new factor comes from another thread (up to a few hundred milliseconds for 8x):
        // the later blocks, apart in time, are those that take it and hand the old back.
        for (int block = 0; block < 26; ++block)
        {
            if (block >= 6)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (block > 0)
                automate(2);
            process(block == 3 ? 100 : preparedBlock, "oversampling index " + std::to_string(factor));
        }
    }
}

TEST_P(AudioThreadHeapCalls, NoneWhenStatesAreRestoredBetweenBlocks)
{
    prepare(48000.0);
    juce::MemoryBlock defaults, moved;
    plugin->getStateInformation(defaults);
    for (int i = 0; i < 10; ++i)
        automate(10);
    setOversampling(3);
    process(preparedBlock, "parameters moved");
    plugin->getStateInformation(moved);
    ASSERT_NE(defaults, moved);

    for (int round = 0; round < 8; ++round)
    {
        const auto& state = round % 2 == 0 ? defaults : moved;
        plugin->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        for (int block = 0; block < 4; ++block)
            process(block == 1 ? 77 : preparedBlock, "state restored before block " + std::to_string(block));
    }
}

TEST_P(AudioThreadHeapCalls, NoneWithTheEditorOpenAndAfterItCloses)
{
    prepare(48000.0);
    {
        OpenEditor editor(*plugin);
        ASSERT_NE(editor.get(), nullptr);
        ASSERT_TRUE(editor.draws()) << "the editor draws";
        for (int block = 0; block < 60; ++block)
        {
            if (block % 20 == 10)
                setOversampling(block / 20 + 1);
            automate(6);
            process(block % 4 == 3 ? 200 : preparedBlock, "editor open");
        }
    }
    for (int block = 0; block < 20; ++block)
    {
        automate(6);
        process(preparedBlock, "editor closed");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioThreadHeapCalls, ::testing::Values(PluginFormat::vst3, PluginFormat::lv2),
                         [](const auto& info) { return std::string(formatName(info.param)); });
