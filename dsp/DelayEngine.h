#pragma once

#include "dsp/EngineParameters.h"
#include "dsp/ModeDelayProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The audio path below the processor: the three delay voices in parallel on the same block, then output
// gain, dry/wet mix with the difference option, bypass, phase and channel bypass.
//
// Input gain and the "Pre" phase flip: the input gain scales what enters the modes and the dry signal of
// the mix; the "Pre" flip acts on the modes' input only. Bypass and channel bypass carry the block exactly
// as it arrived.
class DelayEngine
{
public:
    DelayEngine();

    // capacitySampleRate: the highest rate the engine may later be re-prepared for from setParameters on
    // the audio thread (an oversampling switch); everything rate-dependent is sized for it here, so such a
    // re-preparation allocates nothing.
    void prepare(double sampleRate, int maxBlockSamples, int numChannels, double capacitySampleRate = 0.0);
    void setParameters(const DelayEngineParameters& parameters);
    void process(juce::dsp::AudioBlock<float>& block);
    void reset();
    void prepareMixGains(double sampleRate);

    const ModeDelayProcessor& getMode(size_t index) const { return modes[index]; }
    const std::array<ModeDelayProcessor, 3>& getModes() const { return modes; }

    // Audio thread only: the parameters last applied, solo and mute included.
    const DelayEngineParameters& getParameters() const { return parameters; }

private:
    void processPiece(juce::dsp::AudioBlock<float>& block);
    void prepareStages(double sampleRate);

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
};
