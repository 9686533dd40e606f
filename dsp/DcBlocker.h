#pragma once

#include "dsp/SampleChecks.h"

#include <cmath>

// Second-order Butterworth high-pass at 10 Hz (transposed direct form II) that keeps DC out of a feedback loop.
class DcBlocker
{
public:
    struct Coefficients
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    static Coefficients makeCoefficients(double sampleRate) noexcept
    {
        const float k = std::tan(3.14159265f * 10.0f / static_cast<float>(sampleRate));
        const float root2 = std::sqrt(2.0f);
        const float c = 1.0f / (1.0f + root2 * k + k * k);
        return { c, -2.0f * c, c, 2.0f * c * (k * k - 1.0f), c * (1.0f - root2 * k + k * k) };
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

    // A non-finite result clears the state and gives 0, so one bad sample cannot stop the loop for good.
    float process(const Coefficients& c, float x) noexcept
    {
        const float y = c.b0 * x + s1;
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        if (!isFiniteSample(y) || !isFiniteSample(s1) || !isFiniteSample(s2))
        {
            reset();
            return 0.0f;
        }
        return y;
    }

    // The two state values, for a caller that runs several blockers side by side with the same arithmetic.
    float getState1() const noexcept { return s1; }
    float getState2() const noexcept { return s2; }
    void setState(float state1, float state2) noexcept
    {
        s1 = state1;
        s2 = state2;
    }

private:
    float s1 = 0.0f;
    float s2 = 0.0f;
};
