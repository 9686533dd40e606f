#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

// Bucket-brigade character: a low-pass whose cutoff follows the tone, with added noise whose level follows the
// input level. Both channels start their noise generators from the same state, so the noise is identical.
class BBDCharacter
{
public:
    static const float bbdToneLogMin;
    static const float bbdToneLogRange;

    // Tone 0..1 to cutoff in Hz: 400 Hz at 0, 18000 Hz at 1, evenly in log frequency.
    static float toneToCutoff(float tone);

    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    void reset();

    // Tone, noise and mix, each clamped to 0..1 (the noise then scaled by 0.1).
    void setParameters(float tone, float noise, float mix);

    void process(const juce::dsp::ProcessContextReplacing<float>& context);
    // Frames given as two channel arrays, in place: the same as process on a two-channel block of each frame in turn.
    void processFrames(float* left, float* right, size_t numFrames);

    // The cutoff the filter is heading for, after the limit that keeps it below half the rate.
    float getTargetCutoff() const { return cutoffSmoother.getTargetValue(); }

private:
    float limitedCutoff(float tone) const;
    // Sample i of the channels, before the filter's states are snapped to zero.
    void processSample(float* const* channels, size_t numChannels, size_t i);

    double sampleRate = 44100.0;
    float lastTone = 1.0f;
    float lastCutoff = -1.0f;
    bool smoothersInitialised = false;
    juce::dsp::StateVariableTPTFilter<float> filter;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> cutoffSmoother;
    juce::SmoothedValue<float> noiseSmoother;
    juce::SmoothedValue<float> mixSmoother;
    std::array<uint32_t, 2> noiseStates{};
    juce::dsp::IIR::Filter<float> envelopeFilter;
};
