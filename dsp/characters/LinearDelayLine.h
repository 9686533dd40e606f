#pragma once

#include <algorithm>
#include <vector>

// A multi-channel delay line read with linear interpolation, for the short modulated delays of the flanger, chorus
// and flutter. A frame is written, then read at a delay of D = k + f samples (k whole, 0 <= f < 1) as
// s[k] + f * (s[k + 1] - s[k]), where s[0] is the sample just written; then the line moves on by one frame. A delay of
// 0 thus returns the sample just written.
class LinearDelayLine
{
public:
    // Holds delays up to maxDelaySamples; the storage only grows, so preparing again for a shorter line does not
    // allocate.
    void prepare(int numChannels, int maxDelaySamples)
    {
        channels = std::max(1, numChannels);
        size = std::max(4, maxDelaySamples + 1);
        samples.resize(static_cast<size_t>(channels * size));
        reset();
    }

    void reset()
    {
        std::fill(samples.begin(), samples.end(), 0.0f);
        position = 0;
    }

    int getNumChannels() const noexcept { return channels; }
    float getMaximumDelayInSamples() const noexcept { return static_cast<float>(size - 1); }

    void write(int channel, float x) noexcept { samples[index(channel, position)] = x; }

    // Reads the current frame's channel at a delay, clamped to 0..the maximum.
    float read(int channel, float delay) const noexcept
    {
        delay = std::clamp(delay, 0.0f, getMaximumDelayInSamples());
        const auto whole = static_cast<int>(delay);
        const auto fraction = delay - static_cast<float>(whole);
        auto first = position + whole;
        if (first >= size)
            first -= size;
        auto second = first + 1;
        if (second >= size)
            second -= size;
        const auto a = samples[index(channel, first)];
        const auto b = samples[index(channel, second)];
        return a + fraction * (b - a);
    }

    // Writes a stereo frame (its first channels, as many as the line has) and moves on, reading nothing.
    void writeFrame(const float* frame) noexcept
    {
        for (int channel = 0; channel < std::min(channels, 2); ++channel)
            write(channel, frame[channel]);
        advance();
    }

    // Replaces the whole history: frameAt(k) gives the stereo frame of k frames ago (writing it into a float[2]),
    // written oldest first, so that the line reads as if it had heard those frames.
    template <typename FrameAt>
    void fill(FrameAt frameAt) noexcept
    {
        for (int k = size - 1; k >= 1; --k)
        {
            float frame[2];
            frameAt(k, frame);
            writeFrame(frame);
        }
    }

    // Moves on to the next frame.
    void advance() noexcept { position = position == 0 ? size - 1 : position - 1; }

private:
    size_t index(int channel, int at) const noexcept { return static_cast<size_t>(channel * size + at); }

    std::vector<float> samples;
    int channels = 1;
    int size = 4;
    int position = 0;
};
