#pragma once

#include "dsp/EngineChoices.h"
#include "dsp/StereoLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// Per-stage Q factors that make a cascade of 2 or 4 equal stages as wide as one stage of the set Q.
extern const float bandpassStageQFactor2;
extern const float bandpassStageQFactor4;

// "WIDE", "6dB/oct", "12dB" ...; empty for an unknown slope.
std::string bandpassSlopeName(uint8_t slope, bool withPerOctave);

// Band-pass in front of a delay voice: a cascade of 1, 2 or 4 equal state-variable (TPT) band-pass stages,
// or no filtering ("Wide"), with a make-up gain; the centre frequency, the stages' resonance and the make-up gain
// glide, a slope change crossfades over 0.02 s. It also keeps the magnitude response for the editor.
class BandpassFilter
{
public:
    static constexpr size_t numResponseValues = 1024;
    static constexpr int maxStages = 4;

    BandpassFilter();

    void prepare(double sampleRate);
    void reset();
    void setParameters(float frequency, float q, uint8_t slope);
    float processSample(int channel, float x) noexcept;
    // Both channels of one frame; the same result as processSample on channel 0 and then channel 1.
    void processFrame(float& left, float& right) noexcept;
    // Frames given as two channel arrays, in place; the same result as processFrame on each frame in turn.
    void processFrames(float* left, float* right, size_t numFrames) noexcept;

    void computeMagnitudeResponse(float frequency, float q, uint8_t slope);

    // Any thread: the linear magnitude at displayFrequency(index); the index is clamped to the last value.
    float getResponseValue(size_t index) const noexcept;
    size_t getNumResponseValues() const noexcept { return numResponseValues; }
    static double displayFrequency(size_t index);

    static int stageCount(uint8_t slope) noexcept;
    static float stageQ(float q, uint8_t slope) noexcept;
    static float makeUpGain(float q, uint8_t slope) noexcept;

private:
    // Stages of one cascade share cutoff and resonance, so they share their coefficients.
    struct Cascade
    {
        float g = 0.0f;
        float r2 = 1.0f;
        float h = 1.0f;
        float s1[maxStages][2]{};
        float s2[maxStages][2]{};

        void setResonance(float resonance) noexcept;
        void tune(float tangent) noexcept;
        void clear() noexcept;
        void clearStages(int count) noexcept;
        float process(int stages, int channel, float x) noexcept;
        void processStereo(int stages, float& left, float& right) noexcept;
        // A run of stereo frames at fixed tuning and gain, with the state held in registers; true when a non-finite
        // output cleared the state on the way.
        template <int Stages>
        bool runStereo(float* left, float* right, size_t numFrames, float gain) noexcept;
        // The same for four stages, with two stages of two frames side by side in one register.
        bool runFourStagesStereo(float* left, float* right, size_t numFrames, float gain) noexcept;
        StereoLanes stageStep(int stage, StereoLanes x) noexcept;
        void wavefront(const float* left, const float* right, size_t numFrames, float* out) noexcept;
        static bool applyMakeUp(float* raw, size_t numFrames, float gain, float* left, float* right) noexcept;
    };

    static constexpr int minimumGlideSteps = 400;

    bool runSteady(float* left, float* right, size_t numFrames) noexcept;

    void retune(float frequency) noexcept;
    float processWith(int channel, float x, float frequency, float gain) noexcept;

    double sampleRate = 44100.0;
    int numChannels = 2;
    Cascade current;
    Cascade previous;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> makeUp{ 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> frequencySmoother{ 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> resonanceSmoother{ 1.0f };
    float lastFrequency = -1.0f;
    float lastQ = -1.0f;
    uint8_t currentSlope = SlopeType::db6;
    uint8_t previousSlope = SlopeType::db6;
    float previousMakeUp = 1.0f;
    float crossfade = 1.0f;
    float crossfadeStep = 1.0f;
    float tunedFrequency = -1.0f;
    std::unique_ptr<std::atomic<float>[]> response;
    std::unique_ptr<double[]> displayCosines; // cos(2 pi f_i / sampleRate) for the response
};
