/*
 * Checks that a freshly built processor reports its name, its MIDI handling and its parameter
 * count, and that its state-restore counter rises once for each host state block and each preset
 * load. An observer on the mode parameter records the restoring flag and the counter at the moment
 * each value is applied, which shows that the count rises only after the values are in.
 */
#include "processor/AudioPluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

TEST(ProcessorBasics, AnswersIdentityQuestions)
{
    AudioPluginAudioProcessor processor;
    EXPECT_EQ(processor.getName(), "Tessel");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    // Adding or removing a parameter anywhere in the processor changes this count.
    EXPECT_EQ(processor.getParameters().size(), 162);
}

TEST(ProcessorBasics, CountsStateRestoresAndPresetLoadsBeforeTheirFlagFalls)
{
    AudioPluginAudioProcessor processor;
    EXPECT_EQ(processor.getStateRestoreCount(), 0u);
    EXPECT_FALSE(processor.isRestoringState());

    // What a parameter's listener sees while a restore applies the values: the restore under way, not yet counted.
    struct Observer : juce::AudioProcessorParameter::Listener
    {
        explicit Observer(AudioPluginAudioProcessor& p) : processor(p) {}
        void parameterValueChanged(int, float) override
        {
            // Records the flag and the counter at the moment a restore applies this parameter's
            // value.
            seen.emplace_back(processor.isRestoringState(), processor.getStateRestoreCount());
        }
        void parameterGestureChanged(int, bool) override {}
        AudioPluginAudioProcessor& processor;
        std::vector<std::pair<bool, std::uint64_t>> seen;
    } observer(processor);
    auto* mode = processor.getApvtsInterface().getParameter("Processing Mode");
    mode->addListener(&observer);

    juce::MemoryBlock state;
    // The state is captured with the mode at 1 and the mode is then moved to 0, so the restore has
    // a different value to apply.
    mode->setValueNotifyingHost(1.0f);
    processor.getStateInformation(state);
    mode->setValueNotifyingHost(0.0f);
    // Clearing here leaves only the callbacks that come from the restore itself.
    observer.seen.clear();
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(processor.getStateRestoreCount(), 1u);
    EXPECT_FALSE(processor.isRestoringState());
    ASSERT_EQ(observer.seen.size(), 1u);
    // Inside the restore the flag is already up but the count is still 0, so the count rises only
    // after the values are applied.
    EXPECT_EQ(observer.seen[0], std::make_pair(true, std::uint64_t{ 0 }));

    // A block that cannot be read changes nothing but still counts as a restore that ended.
    processor.setStateInformation("{", 1);
    // An unparsable block still raises the count from 1 to 2.
    EXPECT_EQ(processor.getStateRestoreCount(), 2u);

    auto& presets = processor.getPresetManager();
    const auto folder = juce::File::createTempFile("restore-count");
    ASSERT_TRUE(folder.createDirectory());
    // The preset is saved while the mode holds the restored value 1, and the mode is then dropped
    // to 0 so that the load must bring it back.
    presets.savePreset(folder.getChildFile("Counted.preset"));
    mode->setValueNotifyingHost(0.0f);
    observer.seen.clear();
    LoadableFileInfo saved;
    saved.path = folder.getChildFile("Counted.preset").getFullPathName().toStdString();
    presets.loadPreset(saved);
    EXPECT_EQ(processor.getStateRestoreCount(), 3u);
    ASSERT_EQ(observer.seen.size(), 1u);
    // The counter reads 2 while the preset applies its values and 3 only afterwards.
    EXPECT_EQ(observer.seen[0], std::make_pair(true, std::uint64_t{ 2 }));
    EXPECT_EQ(mode->getValue(), 1.0f);
    mode->removeListener(&observer);
    folder.deleteRecursively();
}
