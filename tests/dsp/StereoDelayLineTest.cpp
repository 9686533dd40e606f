#include "dsp/StereoDelayLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
} // namespace

TEST(StereoDelayLine, ARunAtOneDelayReadsWhatFrameByFrameReadsGive)
{
    // Runs at a fixed delay take the tap and its weights once and read several frames at a time; each frame must be
    // bit for bit what readFrame gives, also where the taps wrap round the end of the line, at whole and fractional
    // delays from the shortest to the longest.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    StereoDelayLine line;
    line.setMaximumDelayInSamples(200);
    const float delays[] = { 2.0f, 2.3f, 3.999f, 17.0f, 64.5f, 130.25f, 199.9f, 200.0f };
    for (int write = 0; write < 700; ++write)
    {
        line.write(sample(random), sample(random));
        for (float delay : delays)
        {
            const size_t length = 1 + static_cast<size_t>(write % 64);
            float left[64], right[64];
            line.readRun(delay, length, left, right);
            for (size_t j = 0; j < length; ++j)
            {
                float expected[2];
                line.readFrame(delay, static_cast<int>(j), expected);
                ASSERT_EQ(bitsOf(left[j]), bitsOf(expected[0])) << "delay " << delay << " frame " << j;
                ASSERT_EQ(bitsOf(right[j]), bitsOf(expected[1])) << "delay " << delay << " frame " << j;
            }
        }
    }
}
