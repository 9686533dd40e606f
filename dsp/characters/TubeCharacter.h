#pragma once

#include "dsp/DoublePair.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>

// Tube character: a waveshaper whose polynomial order follows the drive (order 10 at drive 0, 1 at drive 1). An order
// change crossfades from the old shaper to the new one over 0.02 s. Above 1.9 times 44.1 kHz the input and the shaper
// use two-sample averages.
class TubeCharacter
{
public:
    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    void reset();

    // Input gain, drive and mix, each clamped to 0..1.
    void setParameters(float inputGain, float drive, float mix);

    void process(const juce::dsp::ProcessContextReplacing<float>& context);
    // One stereo frame, in place: the same as process on a two-channel block of one sample.
    void processFrame(float frame[2]) noexcept;
    // Frames given as two channel arrays, in place: the same as processFrame on each frame in turn.
    void processFrames(float* left, float* right, size_t numFrames) noexcept;

    // The shaper for one sample, with the two history values of one shaper updated in place.
    static float shape(float u, int32_t order, double coefficient, bool averaging, double& s1, double& s2);
    // The shaper for both channels of a frame at once; each channel gives exactly what shape gives it.
    static void shapeFrame(const float u[2], int32_t order, double coefficient, bool averaging, double s1[2],
                           double s2[2], float y[2]) noexcept;

    int32_t getOrder() const { return order; }
    bool isOversampled() const { return oversampled; }
    bool isOrderCrossfading() const { return crossfadePosition < 1.0f; }

private:
    // Per channel (left, right), kept side by side so that both channels run together.
    struct ChannelState
    {
        DoublePair previousInput = DoublePair::both(0.0);
        DoublePair s1 = DoublePair::both(0.0), s2 = DoublePair::both(0.0);
        DoublePair oldS1 = DoublePair::both(0.0), oldS2 = DoublePair::both(0.0);
    };

    void clearChannels();
    // Both channels of a frame; the two samples are passed in registers, never as a pair in memory, so that
    // frames do not wait on one another through the store of the one before.
    void processPair(float& left, float& right) noexcept;
    // Frames with the gains at rest and no crossfade, the shaper's order fixed.
    template <int32_t Order>
    void processSteady(float* left, float* right, size_t numFrames) noexcept;
    template <int32_t Order, bool Averaging>
    void processSteady(float* left, float* right, size_t numFrames) noexcept;

    double sampleRate = 44100.0;
    bool oversampled = false;
    int32_t order = 5;
    double coefficient = 1.0 / 6.0;
    int32_t oldOrder = 5;
    double oldCoefficient = 1.0 / 6.0;
    float crossfadePosition = 1.0f;
    float crossfadeStep = 0.0f;
    bool orderInitialised = false;
    juce::SmoothedValue<float> inputGainSmoother;
    juce::SmoothedValue<float> mixSmoother;
    bool smoothersInitialised = false;
    ChannelState channels{};
};
