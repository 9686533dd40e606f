#pragma once

#include "dsp/DoublePair.h"
#include "dsp/pitch/Float4.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>

// Disperser character: a chain of up to 48 identical second-order all-pass sections per channel, all sharing one
// coefficient pair, with a gliding (fractional) section count. It smears the phase of the repeats and leaves their
// magnitude untouched.
//
// The sections run in single precision while their coefficient pair keeps a clear margin from the edge of the stable
// region. A low centre frequency at a high rate puts the poles so close to z = 1 that single precision can no longer
// hold them (at 50 Hz and 384 kHz, 1 + A + B is about 1.7e-7, below the spacing of floats near 2); the chain then runs
// in double precision, coefficients, glide and state, until its coefficients are back in the safe range.
class DisperserCharacter
{
public:
    static constexpr int32_t maximumSections = 48;

    // The all-pass H(z) = (A + B z^-1 + z^-2) / (1 + B z^-1 + A z^-2) centred on a frequency with a Q.
    struct Coefficients
    {
        float a = 0.0f; // outer: b0 = a2
        float b = 0.0f; // middle: b1 = a1
    };
    static Coefficients makeCoefficients(float frequency, float q, double sampleRate);

    // The same coefficients in double precision.
    struct PreciseCoefficients
    {
        double a = 0.0;
        double b = 0.0;
    };
    static PreciseCoefficients makePreciseCoefficients(float frequency, float q, double sampleRate);

    // How far the pair lies inside the region where the section is stable: the smallest of 1 + A + B, 1 + A - B and
    // 1 - A, the squared distances of the poles from z = 1 and z = -1 and one less the squared pole radius (each
    // must be above 0).
    static double stabilityMargin(double a, double b);
    // Below this margin the chain runs in double precision; above twice it, back in single precision.
    static constexpr double singlePrecisionMargin = 1.0e-5;

    // The highest centre frequency at a rate: 12 kHz, or 0.49 of the rate when that is lower.
    static float maximumFrequency(double sampleRate);

    void prepare(double sampleRate, int maxBlockSamples = 0, int numChannels = 2);
    void reset();

    // Frequency clamped to 50 Hz..maximumFrequency, Q to 0.125..2.5, the amount rounded (halves away from zero) to a
    // section count of 1..48, the mix to 0..1.
    void setParameters(float frequency, float q, float amount, float mix);

    void process(const juce::dsp::ProcessContextReplacing<float>& context);
    // Frames given as two channel arrays, in place: the same as process on a two-channel block of them. Without a
    // right channel (nullptr) the right chain runs on silence, as process does for one channel.
    void processFrames(float* left, float* right, size_t numFrames) noexcept;

    float getFrequency() const { return frequency; }
    int32_t getSectionCount() const { return sectionCount; }
    // Whether the chain runs in double precision now.
    bool runsInDoublePrecision() const { return precise; }

private:
    // Both channels' states of one section side by side (left, right, then two lanes that stay zero), so the two
    // chains run in lockstep in one register.
    struct SectionState
    {
        alignas(16) float s1[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        alignas(16) float s2[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    };

    // Sections from..to of the chain on one frame, left and right in the two low lanes of x; gives the last output.
    static Float4 runSections(SectionState* sections, int32_t from, int32_t to, Float4 x, Float4 outer,
                              Float4 middle) noexcept;

    // One frame through the chain with the section count's whole part and fraction and the mix given.
    void filterFrame(float& left, float* right, int32_t whole, float fraction, float mix) noexcept;
    // Two frames (left[0..1], right[0..1]) through the chain together, the same as filterFrame on each in turn.
    void filterFramePair(float* left, float* right, int32_t whole, float fraction, float mix) noexcept;

    // Both channels' states of one section in double precision, for the chain when it runs so.
    struct PreciseSectionState
    {
        DoublePair s1 = DoublePair::both(0.0);
        DoublePair s2 = DoublePair::both(0.0);
    };

    void processSingleFrames(float* left, float* right, size_t numFrames) noexcept;
    void processPreciseFrames(float* left, float* right, size_t numFrames) noexcept;

    // Switches to double precision with the glide starting from the pair (a, b), carrying the sections' states over.
    void enterDoublePrecision(double a, double b) noexcept;
    // Back to single precision at the coefficients' targets, when the double-precision glide has ended.
    void leaveDoublePrecision() noexcept;
    void clearStates() noexcept;

    float clampFrequency(float f) const;
    void writeCoefficients(float a, float b);

    double sampleRate = 44100.0;
    float frequency = 300.0f;
    float q = 0.5f;
    int32_t sectionCount = 8;
    juce::SmoothedValue<float> mixSmoother;
    bool mixInitialised = false;
    Coefficients shared;
    juce::SmoothedValue<float> outerSmoother;
    juce::SmoothedValue<float> middleSmoother;
    bool coefficientsPending = false;
    juce::SmoothedValue<float> sectionCountSmoother;
    std::array<SectionState, maximumSections> sections{};

    bool precise = false;
    PreciseCoefficients preciseTarget;
    int coefficientSteps = 1;
    juce::SmoothedValue<double> preciseOuterSmoother;
    juce::SmoothedValue<double> preciseMiddleSmoother;
    std::array<PreciseSectionState, maximumSections> preciseSections{};
};
