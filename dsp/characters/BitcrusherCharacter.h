#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Bitcrusher character: a sign-preserving amplitude quantiser. The amount sets the bit count (4 bits at 0, about
// 25.7 at 1); the skew bends the quantisation steps toward small or large amplitudes.
class BitcrusherCharacter
{
public:
    // Amount 0..1 to the number of bits, 1..32.
    static float amountToBits(float amount);

    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    void reset();

    // Amount clamped to 0..1, skew to -1..1, mix to 0..1.
    void setParameters(float amount, float skew, float mix);

    // Quantises one stereo frame in place.
    void processFrame(float* frame);

    float getLevels() const { return levels; }
    float getSkewExponent() const { return exponent; }

private:
    float levels = 2.0f;
    float inverseLevels = 0.5f;
    float exponent = 1.0f;
    float inverseExponent = 1.0f;
    float levelsPowered = 2.0f;
    juce::SmoothedValue<float> mixSmoother;
    bool smoothersInitialised = false;
};
