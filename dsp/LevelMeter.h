#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// Follows the magnitude of one channel (instant rise, linear fall) and keeps a peak-hold value. The audio
// thread processes; the editor reads the two published levels from any thread.
class LevelMeter
{
public:
    LevelMeter();

    void prepare(float sampleRate, float timeSeconds);
    void process(const float* samples, size_t numSamples, float gain);

    float getLevel() const { return level.load(std::memory_order_relaxed); }
    float getPeakHold() const { return peakHold.load(std::memory_order_relaxed); }

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> follower;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> hold;
    float sampleRate = 0.0f;
    float time = 0.0f;
    float elapsed = 0.0f;
    float holdTime = 0.75f;
    std::atomic<float> level{ 0.0f };
    std::atomic<float> peakHold{ 0.0f };
};
