#pragma once

#include "dsp/EngineParameters.h"
#include "dsp/ModeDelayProcessor.h"
#include "dsp/StorageBuilder.h"
#include "dsp/StorageExchange.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

// The audio path below the processor: the three delay voices in parallel on the same block, then output
// gain, dry/wet mix with the difference option, bypass, phase and channel bypass.
//
// Input gain and the "Pre" phase flip: the input gain scales what enters the modes and the dry signal of
// the mix; the "Pre" flip acts on the modes' input only. Bypass and channel bypass carry the block exactly
// as it arrived.
//
// The voices' storage (their delay lines and character units) is sized for the engine's rate in use. prepare makes
// it for its rate at once. A new rate from setParameters (an oversampling switch on the audio thread) asks the
// builder thread for storage for it; until that has come the voices stay silent, as after a reset, while the dry
// path goes on at the new rate. The audio thread takes the new storage at a block's start and gives the old back
// to be freed; it never allocates or frees, and it takes no lock.
class DelayEngine
{
public:
    DelayEngine();
    ~DelayEngine();

    DelayEngine(const DelayEngine&) = delete;
    DelayEngine& operator=(const DelayEngine&) = delete;

    // Allocates: never on the audio thread.
    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    void setParameters(const DelayEngineParameters& parameters);
    void process(juce::dsp::AudioBlock<float>& block);
    void reset();
    void prepareMixGains(double sampleRate);

    const ModeDelayProcessor& getMode(size_t index) const { return modes[index]; }
    const std::array<ModeDelayProcessor, 3>& getModes() const { return modes; }

    // On by default: silenced and resting voices skip the work that cannot be heard (see ModeDelayProcessor).
    void setSkipsInaudibleWork(bool skips) noexcept
    {
        for (auto& mode : modes)
            mode.setSkipsInaudibleWork(skips);
    }

    // Audio thread only: the parameters last applied, solo and mute included.
    const DelayEngineParameters& getParameters() const { return parameters; }
    // Audio thread only: whether the voices hold storage for the engine's rate (they are silent while not).
    bool voicesReady() const noexcept { return voicesRate == wantedRate; }
    // Audio thread only: whether the voices wait for storage that has come, which the next parameters hand them.
    bool storageArrived() const noexcept
    {
        const auto* arrived = exchange.delivery();
        return !voicesReady() && arrived != nullptr && arrived->sampleRate == wantedRate && exchange.canGiveBack();
    }

private:
    void processPiece(juce::dsp::AudioBlock<float>& block);
    void prepareStages(double sampleRate);
    bool updateStorage() noexcept;

    std::array<ModeDelayProcessor, 3> modes;
    DelayEngineParameters parameters;
    juce::AudioBuffer<float> dryCopy;
    juce::AudioBuffer<float> inputCopy;
    juce::AudioBuffer<float> modeInput;
    juce::dsp::Gain<float> prePhaseGain;
    juce::dsp::Gain<float> postPhaseGain;
    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> outputGain;
    juce::dsp::Gain<float> wetGain;
    juce::dsp::Gain<float> dryGain;
    double sampleRate = 44100.0;
    int32_t maxBlockSamples = 0;
    int32_t numChannels = 0;

    std::shared_ptr<StorageBuilder> builder;
    StorageExchange exchange;
    // The rate the voices' storage was made for, the engine's rate, and the rate last asked of the builder.
    double voicesRate = 0.0;
    double wantedRate = 0.0;
    double askedRate = 0.0;
};
