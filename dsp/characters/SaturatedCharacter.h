#pragma once

#include <juce_dsp/juce_dsp.h>

// Saturation character: a biased tanh-shaped clipper. The bias offset is taken off again, so silence stays silent
// whatever the bias, and the curve is normalised so that a full-scale input at bias 0 comes out at full scale.
class SaturatedCharacter
{
public:
    // A Pade approximant of tanh, meant for -5..5.
    static float padeTanh(float v)
    {
        const auto v2 = v * v;
        return v * (135135.0f + v2 * (17325.0f + v2 * (378.0f + v2)))
               / (135135.0f + v2 * (62370.0f + v2 * (3150.0f + 28.0f * v2)));
    }

    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    void reset();

    // Drive is taken as it is; bias is clamped to -1..1 and mix to 0..1.
    void setParameters(float drive, float bias, float mix);

    void process(const juce::dsp::ProcessContextReplacing<float>& context);
    // Frames given as two channel arrays, in place (right may be nullptr for one channel): the same as process on a
    // block of them.
    void processFrames(float* left, float* right, size_t numFrames) noexcept;

private:
    float drive = 1.5f;
    juce::SmoothedValue<float> biasSmoother;
    juce::SmoothedValue<float> mixSmoother;
    bool smoothersInitialised = false;
};
