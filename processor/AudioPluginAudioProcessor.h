#pragma once

#include "dsp/DelayEngine.h"
#include "dsp/KeytrackingNoteTracker.h"
#include "dsp/LevelMeter.h"
#include "dsp/OversamplerBank.h"
#include "dsp/TruePeakClipper.h"
#include "processor/MessageThreadHold.h"
#include "processor/parameters/APVTSWrapper.h"
#include "processor/parameters/LinkedParameterGroup.h"
#include "processor/parameters/ParameterPointers.h"
#include "processor/settings/PluginConfig.h"
#include "processor/presets/PresetConverter.h"
#include "processor/presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class AudioPluginAudioProcessor : public juce::AudioProcessor
{
public:
    AudioPluginAudioProcessor();
    ~AudioPluginAudioProcessor() override;

    const juce::String getName() const override { return "Tessel"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool supportsDoublePrecisionProcessing() const override { return false; }
    bool canAddBus(bool) const override { return false; }
    bool canRemoveBus(bool) const override { return false; }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    // The one program has a name: hosts list it (a VST3 program list, an LV2 preset), and an unnamed one is an
    // error to them.
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}
    void releaseResources() override {}
    void reset() override {}
    juce::AudioProcessorParameter* getBypassParameter() const override { return nullptr; }

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock(juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}

    double getTailLengthSeconds() const override;

    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    // Read-only access for the editor.
    const PluginConfig& getPluginConfig() const { return pluginConfig; }
    APVTSInterface& getApvtsInterface() { return apvtsWrapper; }
    PresetManager& getPresetManager() { return presetManager; }
    const DelayEngine& getDelayEngine() const { return delayEngine; }
    const std::array<LevelMeter, 2>& getInputLevelMeters() const { return inputLevelMeters; }
    const std::array<LevelMeter, 2>& getOutputLevelMeters() const { return outputLevelMeters; }
    float getHostBpm() const { return hostBpm.load(std::memory_order_relaxed); }

    // Set while a saved state is being applied; mode linking is off then.
    std::atomic<bool> isLoadingState{ false };

    // The number of state restores and preset loads finished so far. Each is counted at its end, before
    // isRestoringState() turns false, so an observer on another thread sees one or the other. Any thread.
    std::uint64_t getStateRestoreCount() const;
    // True while a saved state or a preset file is being applied. Any thread.
    bool isRestoringState() const;

    // Whether a mode parameter change may move the other modes: "All Modes Link" is on and neither a state nor
    // a preset file is being applied.
    bool modeLinkCondition() const;

private:
    void processChunk(juce::dsp::AudioBlock<float> block, OversamplerBank::Oversampler& stage,
                      const DelayEngineParameters& engineParameters, bool midSide);
    void runKeytracking(const juce::MidiBuffer& midi);
    float readTempo();
    void buildLinkedParameterGroups();
    void updateLatency(float latencySamples);

    // First of the members: it is made before the parameter tree starts its timer and goes after everything
    // else. Held while the processor is built and while it is torn down (see the constructor and destructor).
    MessageThreadHold lifetimeHold;
    PluginConfig pluginConfig;
    juce::AudioProcessorValueTreeState apvts;
    APVTSWrapper apvtsWrapper;
    PresetManager presetManager;
    DelayEngine delayEngine;
    TruePeakClipper truePeakClipperL;
    TruePeakClipper truePeakClipperR;
    PresetConverter stateConverter;
    ParameterPointers parameterPointers;
    KeytrackingNoteTracker keytrackingNoteTracker;
    std::array<juce::RangedAudioParameter*, 3> keytrackingFrequencyParameters{};
    std::vector<std::unique_ptr<LinkedParameterGroup<3>>> linkedParameterGroups;
    std::unique_ptr<OversamplerBank> oversamplerBank;
    std::array<LevelMeter, 2> inputLevelMeters;
    std::array<LevelMeter, 2> outputLevelMeters;
    std::atomic<float> hostBpm{ 120.0f };
    std::atomic<std::uint64_t> stateRestoreCount{ 0 };
    float lastLatencySamples = 0.0f;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> bypassDelayLine;
    int maxBlockSamples = 0;
    size_t bypassChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPluginAudioProcessor)
};
