#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Estimates the peak between samples from a four-point interpolation of the half-sample point.
class TruePeakEstimator
{
public:
    void pushSample(float sample);
    float getTruePeak() const { return truePeak; }
    float getDelayedSample() const { return history[1]; } // x[n-2]
    void reset();

    // The last four samples pushed, oldest first; restoring them gives the state that pushing them gives.
    const float* getHistory() const { return history; }
    void restore(const float lastFour[4]);

    // The estimate for four samples, oldest first.
    static float peakOf(float x0, float x1, float x2, float x3)
    {
        const float halfway = (9.0f * x1 - x0 + 9.0f * x2 - x3) / 16.0f;
        return std::max({ std::abs(x1), std::abs(x2), std::abs(halfway) });
    }

private:
    float truePeak = 0.0f;
    float history[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // x[n-3], x[n-2], x[n-1], x[n]
};

// Keeps the estimated inter-sample peaks of one channel at or below full scale, with 2 samples of look-ahead.
// Switched off it still delays by the same 2 samples.
//
// Works on pieces of a block at a time: the estimates of a piece do not depend on each other, so they are made four
// at a time with the same arithmetic per sample. Switched off and done ramping, it only delays the samples and keeps
// its state up to date from the last ones.
class TruePeakClipper
{
public:
    void prepare(double sampleRate);
    void process(juce::dsp::AudioBlock<float>& oneChannel);
    float getLatencyInSamples() const { return 2.0f; }

    void setEnabled(bool on, bool immediately);

private:
    static constexpr size_t pieceSamples = 64;

    void processPiece(float* samples, size_t n) noexcept;
    void processSampleBySample(float* samples, size_t n) noexcept;
    void processOff(float* samples, size_t n) noexcept;
    float clip(float x) const noexcept { return clipRange.clipValue(x); }

    TruePeakEstimator estimator;
    juce::Range<float> clipRange{ -1.0f, 1.0f };
    float recentPeaks[2] = { 0.0f, 0.0f };
    float inputDelay[2] = { 0.0f, 0.0f };
    int inputDelayIndex = 0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> enable{ 1.0f };
};
