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

private:
    float truePeak = 0.0f;
    float history[4] = { 0.0f, 0.0f, 0.0f, 0.0f }; // x[n-3], x[n-2], x[n-1], x[n]
};

// Keeps the estimated inter-sample peaks of one channel at or below full scale, with 2 samples of look-ahead.
// Switched off it still delays by the same 2 samples.
class TruePeakClipper
{
public:
    void prepare(double sampleRate);
    void process(juce::dsp::AudioBlock<float>& oneChannel);
    float getLatencyInSamples() const { return 2.0f; }

    void setEnabled(bool on, bool immediately);

private:
    TruePeakEstimator estimator;
    juce::Range<float> clipRange{ -1.0f, 1.0f };
    float recentPeaks[2] = { 0.0f, 0.0f };
    float inputDelay[2] = { 0.0f, 0.0f };
    int inputDelayIndex = 0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> enable{ 1.0f };
};
