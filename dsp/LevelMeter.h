#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// Follows the magnitude of one channel (instant rise, linear fall) and keeps a peak-hold value. The audio
// thread processes; the editor reads the two published levels from any thread.
//
// Works in steps of a few samples (magnitudes found four at a time): over a step, the follower rises to the largest
// magnitude and falls towards the mean of those after it, or falls towards their mean, by as many samples as the step
// has; a step that ends in a run of one magnitude (silence) moves in two parts. A reading stays within 0.0005 of full
// scale of following every sample (within 0.3 dB above -40 dB).
class LevelMeter
{
public:
    static constexpr size_t stepSamples = 16;

    LevelMeter();

    void prepare(float sampleRate, float timeSeconds);
    void process(const float* samples, size_t numSamples, float gain);

    float getLevel() const { return level.load(std::memory_order_relaxed); }
    float getPeakHold() const { return peakHold.load(std::memory_order_relaxed); }

private:
    using Follower = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    void followPart(const float* magnitudes, size_t numSamples) noexcept;
    static void fall(Follower& value, float target, size_t numSamples) noexcept;

    Follower follower;
    Follower hold;
    float sampleRate = 0.0f;
    float time = 0.0f;
    static constexpr size_t maxHoldSamples = 10'000'000;
    float holdTime = 0.75f;
    size_t holdSamples = 0;
    size_t samplesSinceHoldPeak = 0;
    std::atomic<float> level{ 0.0f };
    std::atomic<float> peakHold{ 0.0f };
};
