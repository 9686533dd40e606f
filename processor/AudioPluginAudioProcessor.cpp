/*
 * Implements the plug-in's audio processor. It loads the plug-in configuration, builds the
 * parameter tree from it, and wires the preset manager, the linked mode parameters and keytracking
 * onto that tree. prepareToPlay sizes the oversamplers, delay engine, true-peak clippers, bypass
 * delay line and meters; processBlock does nothing until oversamplerBank exists. Each block reads
 * one parameter snapshot, and processChunk runs metering, upsampling, optional mid/side coding,
 * the delay engine, downsampling and clipping on slices no longer than the prepared block size.
 * State is saved and restored as JSON text, while isLoadingState and stateRestoreCount tell other
 * threads when a restore is under way or has finished.
 */
#include "processor/AudioPluginAudioProcessor.h"

#include "dsp/SampleChecks.h"
#include "processor/files/BoundedFileReading.h"
#include "processor/files/DataFolder.h"
#include "processor/LatencyRule.h"
#include "processor/parameters/ModeParameterTable.h"
#include "processor/parameters/ParameterLayout.h"
#include "processor/parameters/ParameterSnapshotReader.h"
#include "processor/presets/PresetIOImpl.h"

#include <cmath>
#include <iostream>

namespace
{
// Runs from the constructor's initializer list. pluginConfig is declared before apvts, so the
// config exists before the parameter layout that is built from it.
PluginConfig loadConstants()
{
    return loadPluginConfig(getBaseDataFolderPath("tessel"), getBuiltInPluginConfigText());
}

// The list is taken by value so that each parameter can be moved into the layout rather than
// copied.
juce::AudioProcessorValueTreeState::ParameterLayout toLayout(ParameterList list)
{
    return { std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()) };
}

// Infinities and NaNs become silence: nothing non-finite enters the filters or reaches the host.
void replaceNonFinite(juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        float* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = finiteOrZero(samples[i]);
    }
}

// The preset manager on the data folder's "presets" folder. When that folder cannot be created the plug-in runs
// without preset storage rather than failing in the host.
PresetManager makePresetManager(APVTSInterface& apvts)
{
    try
    {
        return PresetManager(&apvts, "tessel", std::make_unique<PresetConverter>(), nullptr);
    }
    catch (const std::invalid_argument& e)
    {
        std::cerr << e.what() << std::endl;
        return PresetManager(&apvts, "tessel", std::make_unique<PresetConverter>(),
                             std::make_shared<PresetIOImpl>(juce::String()));
    }
}

int truncated(const std::atomic<float>* raw)
{
    return static_cast<int>(raw->load(std::memory_order_relaxed));
}
} // namespace

// The members are built in declaration order, and each of apvts, apvtsWrapper, presetManager and
// parameterPointers uses the ones before it, so reordering the header's members would break this
// list.
AudioPluginAudioProcessor::AudioPluginAudioProcessor()
    : AudioProcessor(BusesProperties()
                         .withInput("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      pluginConfig(loadConstants()), apvts(*this, nullptr, "Parameters", toLayout(createParameterLayout(pluginConfig))),
      apvtsWrapper(apvts), presetManager(makePresetManager(apvtsWrapper)),
      parameterPointers(collectParameterPointers(apvts))
{
    // Cached here so that runKeytracking does not look the three frequency parameters up by id on
    // the audio thread.
    for (size_t mode = 0; mode < 3; ++mode)
        keytrackingFrequencyParameters[mode] =
            apvts.getParameter(modeParameterId(modeLetters[mode], ModeParameterId::freq));
    buildLinkedParameterGroups();
    // The hold is let go only after the parameters and the link groups exist.
    lifetimeHold.release();
}

void AudioPluginAudioProcessor::buildLinkedParameterGroups()
{
    linkedParameterGroups.reserve(46);
    for (const auto& info : modeParameterInfos)
    {
        // Only mode parameters marked as linked get a group. Each group joins the same suffix
        // across the three modes.
        if (!info.linked)
            continue;
        std::array<juce::RangedAudioParameter*, 3> members{};
        for (size_t mode = 0; mode < 3; ++mode)
            members[mode] = apvts.getParameter(modeParameterId(modeLetters[mode], info.suffix));
        auto group = std::make_unique<LinkedParameterGroup<3>>(members);
        // The condition captures this. Groups live in a member declared after apvts, so they are
        // destroyed before the tree and before the processor.
        group->linkCondition = [this] { return modeLinkCondition(); };
        linkedParameterGroups.push_back(std::move(group));
    }
}

std::uint64_t AudioPluginAudioProcessor::getStateRestoreCount() const
{
    // Sums both counters, so a finished state restore and a finished preset load each move the
    // value.
    return stateRestoreCount.load() + presetManager.getPresetLoadCount();
}

bool AudioPluginAudioProcessor::isRestoringState() const
{
    return isLoadingState.load() || presetManager.isApplyingPreset();
}

bool AudioPluginAudioProcessor::modeLinkCondition() const
{
    if (isLoadingState.load() || presetManager.isApplyingPreset())
        return false;
    const auto* link = parameterPointers.allModesLink;
    // A missing link parameter means no linking; otherwise the link is on when its value is above
    // 0.5.
    return link != nullptr && link->load() > 0.5f;
}

// Wrappers destroy the processor on the host's thread (JUCE's LV2 wrapper does not hold JUCE's message thread
// meanwhile; its VST3 wrapper does). The hold taken here is let go only when the last member has gone: until then
// no timer callback or posted message of the parameter tree or the preset manager runs halfway through.
AudioPluginAudioProcessor::~AudioPluginAudioProcessor()
{
    lifetimeHold.take();
}

bool AudioPluginAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void AudioPluginAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Refused by leaving oversamplerBank unset. When no earlier prepare created it, processBlock
    // then returns without processing.
    if (getProcessingPrecision() == doublePrecision)
    {
        std::cerr << "not supporting double precision" << std::endl;
        return;
    }

    // Kept at one sample or more, so the chunk loop in processBlock always advances.
    maxBlockSamples = std::max(1, maximumExpectedSamplesPerBlock);
    const auto numChannels = static_cast<size_t>(std::max(1, getTotalNumOutputChannels()));
    oversamplerBank = std::make_unique<OversamplerBank>(numChannels, static_cast<size_t>(maxBlockSamples), 3);

    // The parameter is clamped to 0..3 before it picks a stage.
    const int index = juce::jlimit(0, 3, truncated(parameterPointers.oversampling));
    auto& stage = *oversamplerBank->get(index);
    // The voices' storage is made here for the factor in use; a later switch has it made off the audio thread.
    // The engine's block copies take the largest factor's blocks, so that a switch needs no larger ones.
    delayEngine.prepare(sampleRate * static_cast<double>(stage.getOversamplingFactor()), 8 * maxBlockSamples,
                        getMainBusNumInputChannels());

    // Applied at once here (the second argument is true), whereas processChunk passes false on
    // every chunk.
    const bool clipOn = parameterPointers.truePeakClip->load(std::memory_order_relaxed) > 0.5f;
    for (auto* clipper : { &truePeakClipperL, &truePeakClipperR })
    {
        clipper->prepare(sampleRate);
        clipper->setEnabled(clipOn, true);
    }

    // At first the reported latency is the clipper's alone; the first processBlock adds the
    // oversampler's through updateLatency.
    lastLatencySamples = truePeakClipperL.getLatencyInSamples();
    if (static_cast<int>(lastLatencySamples) != getLatencySamples())
        setLatencySamples(static_cast<int>(lastLatencySamples));

    // Sized for stage 3's latency plus 2 and then plus one. For example, a latency of 12.5 gives
    // 14.5, which is cast to 14, for a maximum of 15.
    const float largestLatency = 2.0f + oversamplerBank->get(3)->getLatencyInSamples();
    bypassDelayLine.setMaximumDelayInSamples(static_cast<int>(largestLatency) + 1);
    bypassDelayLine.prepare(
        { sampleRate, static_cast<juce::uint32>(maxBlockSamples), static_cast<juce::uint32>(numChannels) });
    bypassDelayLine.reset();
    bypassChannels = numChannels;

    for (auto* meter : { &inputLevelMeters[0], &inputLevelMeters[1], &outputLevelMeters[0], &outputLevelMeters[1] })
        meter->prepare(static_cast<float>(sampleRate), 0.35f);
}

void AudioPluginAudioProcessor::runKeytracking(const juce::MidiBuffer& midi)
{
    const KeytrackingSettings settings = readKeytrackingSettings(parameterPointers.keytracking);

    const uint8_t channels[3] = { static_cast<uint8_t>(truncated(parameterPointers.modeA.channel)),
                                  static_cast<uint8_t>(truncated(parameterPointers.modeB.channel)),
                                  static_cast<uint8_t>(truncated(parameterPointers.modeC.channel)) };
    KeytrackingTarget targets[3];
    keytrackingNoteTracker.process(targets, midi, settings, channels);
    for (size_t mode = 0; mode < 3; ++mode)
    {
        auto* parameter = keytrackingFrequencyParameters[mode];
        // Only modes with a valid target move. The frequency is mapped through the parameter's own
        // range and clamped to 0..1, so an out-of-range note pins the parameter at an end.
        if (targets[mode].valid && parameter != nullptr)
            parameter->setValueNotifyingHost(
                juce::jlimit(0.0f, 1.0f, parameter->convertTo0to1(targets[mode].frequency)));
    }
}

float AudioPluginAudioProcessor::readTempo()
{
    // Falls back to 120 BPM when there is no play head, no position or no tempo, or when the tempo
    // is non-finite or not positive.
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                if (std::isfinite(*bpm) && *bpm > 0.0)
                    return static_cast<float>(*bpm);
    return 120.0f;
}

void AudioPluginAudioProcessor::updateLatency(float newLatency)
{
    // A negative result from applyLatencyRule means nothing new is reported to the host.
    const int report = applyLatencyRule(lastLatencySamples, newLatency, getLatencySamples());
    if (report >= 0)
        setLatencySamples(report);
}

void AudioPluginAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numInputs = getTotalNumInputChannels();
    // With no inputs the buffer is left exactly as the host gave it.
    if (numInputs == 0)
        return;
    // Channels beyond the inputs carry no input, so they are cleared before processing.
    for (int channel = numInputs; channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());
    if (oversamplerBank == nullptr)
        return;
    replaceNonFinite(buffer);

    runKeytracking(midi);

    const float tempo = readTempo();
    // Stored for getTailLengthSeconds and the editor, which read it from other threads.
    hostBpm.store(tempo, std::memory_order_relaxed);

    const int index = juce::jlimit(0, 3, truncated(parameterPointers.oversampling));
    auto& stage = *oversamplerBank->get(index);
    // The engine runs at the oversampled rate, for example a factor of 4 at 48000 Hz gives 192000
    // Hz.
    const float engineRate = static_cast<float>(stage.getOversamplingFactor() * getSampleRate());
    // A new factor is a new engine rate, which restarts the voices (DelayEngine::setParameters).
    updateLatency(stage.getLatencyInSamples() + truePeakClipperL.getLatencyInSamples());

    // One snapshot serves every chunk of this block.
    const auto snapshot = readParameterSnapshot(parameterPointers, engineRate, tempo);
    const auto engineParameters = makeDelayEngineParameters(snapshot);

    // A host may hand over more samples than it announced: work through them in announced-size pieces.
    juce::dsp::AudioBlock<float> whole(buffer);
    for (size_t start = 0; start < whole.getNumSamples(); start += static_cast<size_t>(maxBlockSamples))
    {
        // For example, 1000 samples with maxBlockSamples at 512 give chunks of 512 and 488.
        const size_t length = std::min(static_cast<size_t>(maxBlockSamples), whole.getNumSamples() - start);
        processChunk(whole.getSubBlock(start, length), stage, engineParameters, snapshot.midSide);
    }
    replaceNonFinite(buffer);
}

// Reads channel 0 unconditionally, so the block must have at least one channel; the right-channel
// work runs only when a second channel exists.
void AudioPluginAudioProcessor::processChunk(juce::dsp::AudioBlock<float> block, OversamplerBank::Oversampler& stage,
                                             const DelayEngineParameters& engineParameters, bool midSide)
{
    const size_t numSamples = block.getNumSamples();
    const bool stereo = block.getNumChannels() >= 2;

    inputLevelMeters[0].process(block.getChannelPointer(0), numSamples, 1.0f);
    if (stereo)
        inputLevelMeters[1].process(block.getChannelPointer(1), numSamples, 1.0f);

    auto upsampled = stage.processSamplesUp(block);
    const bool useMidSide = midSide && upsampled.getNumChannels() >= 2;
    if (useMidSide)
    {
        auto* left = upsampled.getChannelPointer(0);
        auto* right = upsampled.getChannelPointer(1);
        for (size_t i = 0; i < upsampled.getNumSamples(); ++i)
        {
            // Both mid and side are halved, so the decode below gives the input back: L=1 and R=0
            // give M=0.5 and S=0.5, and those give back 1 and 0.
            const float mid = (left[i] + right[i]) * 0.5f;
            const float side = (left[i] - right[i]) * 0.5f;
            left[i] = mid;
            right[i] = side;
        }
    }

    // The parameters are set before every chunk's process call.
    delayEngine.setParameters(engineParameters);
    delayEngine.process(upsampled);

    if (useMidSide)
    {
        auto* mid = upsampled.getChannelPointer(0);
        auto* side = upsampled.getChannelPointer(1);
        for (size_t i = 0; i < upsampled.getNumSamples(); ++i)
        {
            const float left = mid[i] + side[i];
            const float right = mid[i] - side[i];
            mid[i] = left;
            side[i] = right;
        }
    }

    // Writes the downsampled result back into block, which later steps read.
    stage.processSamplesDown(block);

    const bool clipOn = engineParameters.truePeakClip == 1;
    truePeakClipperL.setEnabled(clipOn, false);
    truePeakClipperR.setEnabled(clipOn, false);
    // Each side has its own clipper, so their states never mix. Mono is clipped on the left
    // clipper only.
    auto left = block.getSingleChannelBlock(0);
    truePeakClipperL.process(left);
    if (stereo)
    {
        auto right = block.getSingleChannelBlock(1);
        truePeakClipperR.process(right);
    }

    // Measured after clipping, so the meters show what the host receives.
    outputLevelMeters[0].process(block.getChannelPointer(0), numSamples, 1.0f);
    if (stereo)
        outputLevelMeters[1].process(block.getChannelPointer(1), numSamples, 1.0f);
}

// Delays the dry signal by the reported latency so that bypass stays in time with the processed
// path.
void AudioPluginAudioProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numInputs = getTotalNumInputChannels();
    for (int channel = numInputs; channel < buffer.getNumChannels(); ++channel)
        buffer.clear(channel, 0, buffer.getNumSamples());

    const int latency = getLatencySamples();
    // A latency below one, or one that the line cannot hold, leaves the buffer unchanged.
    if (latency < 1 || bypassDelayLine.getMaximumDelayInSamples() < latency)
        return;

    bypassDelayLine.setDelay(static_cast<float>(latency));
    // Capped at the prepared channel count. bypassChannels is 0 before prepareToPlay, so nothing
    // is delayed then.
    const int channels = std::min(buffer.getNumChannels(), static_cast<int>(bypassChannels));
    for (int channel = 0; channel < channels; ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Pushing before popping, one sample at a time per channel, gives exactly latency
            // samples of delay.
            bypassDelayLine.pushSample(channel, samples[i]);
            samples[i] = bypassDelayLine.popSample(channel);
        }
    }
}

double AudioPluginAudioProcessor::getTailLengthSeconds() const
{
    // Uses the base sample rate and the last tempo seen by processBlock.
    const auto snapshot = readParameterSnapshot(parameterPointers, static_cast<float>(getSampleRate()), getHostBpm());
    const auto parameters = makeDelayEngineParameters(snapshot);
    double longest = 0.0;
    for (const auto& mode : parameters.modes)
        longest = std::max(longest, modeTailLengthSeconds(mode));
    return longest;
}

void AudioPluginAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    nlohmann::json state;
    APVTSWrapper wrapper(apvts);
    stateConverter.writeState(state, wrapper);
    // The preset path and the modified flag ride in the same JSON object, so a restore can bring
    // them back.
    state[PresetManager::presetNameStateKey] = presetManager.getCurrentPresetPath();
    state[PresetManager::presetModifiedStateKey] = presetManager.isModified();

    // Compact; carriage returns can only be raw bytes of the text's layout, never of its content (strings
    // escape them), so they are left out.
    const auto text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string bytes;
    bytes.reserve(text.size());
    for (const char c : text)
        if (c != '\r')
            bytes += c;
    destData.replaceAll(bytes.data(), bytes.size());
}

void AudioPluginAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // The restore is counted before the flag falls.
    struct LoadingStateFlag
    {
        LoadingStateFlag(std::atomic<bool>& f, std::atomic<std::uint64_t>& c) : flag(f), count(c) { flag.store(true); }
        ~LoadingStateFlag()
        {
            // In the destructor, so the count rises and the flag falls even when parsing or
            // applying throws.
            count.fetch_add(1);
            flag.store(false);
        }
        std::atomic<bool>& flag;
        std::atomic<std::uint64_t>& count;
    } loading(isLoadingState, stateRestoreCount);

    try
    {
        // The text ends at the first zero byte: some formats append one.
        const auto* bytes = static_cast<const char*>(data);
        // A null pointer or a negative size gives an empty view rather than an invalid read.
        const size_t size = bytes != nullptr ? static_cast<size_t>(std::max(0, sizeInBytes)) : 0;
        // Throws into the catch below, so nothing is applied.
        if (size > FileSizeLimit::state)
            throw std::invalid_argument("the state is larger than " + std::to_string(FileSizeLimit::state) + " bytes");
        const std::string_view block(bytes != nullptr ? bytes : "", size);
        // When there is no zero byte, find gives npos and substr keeps the whole view.
        const auto state = parseBoundedJson(block.substr(0, block.find('\0')));

        // A block whose preset fields have the wrong types is refused before anything changes.
        PresetManager::checkStateFields(state);
        APVTSWrapper wrapper(apvts);
        stateConverter.applyState(state, wrapper);
        presetManager.restoreFromState(state);
    }
    catch (const std::exception& e)
    {
        // The error is logged and not passed on; the host gets no failure signal.
        std::cerr << "Error when loading state information: " << e.what() << std::endl;
    }
}

// JUCE's wrappers call this to create each instance; the caller owns the returned object.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new AudioPluginAudioProcessor();
}
