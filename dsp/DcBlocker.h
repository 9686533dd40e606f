#pragma once

#include "dsp/SampleChecks.h"

#include <cmath>
#include <cstddef>

// Second-order Butterworth high-pass at 10 Hz (transposed direct form II) that keeps DC out of a feedback loop.
//
// Its poles sit close to z = 1, the closer the higher the rate: their squared distance from it, 1 + a1 + a2, is about
// (2 pi 10 Hz / rate)^2. Once that falls below two steps of single precision near a1 = -2 (from about 176 kHz
// on), single-precision coefficients misplace the poles: the response rises above unity (+0.4 dB at
// 176.4 kHz, +1.6 dB at 384 kHz, +12.6 dB at 1.536 MHz) or a pole lands on or outside the unit circle, and the loop
// grows at feedback below 1. There the blocker works in double precision, coefficients and state.
class DcBlocker
{
public:
    struct Coefficients
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        // The same in double precision, used instead when `precise` is set.
        double preciseB0 = 1.0, preciseA1 = 0.0, preciseA2 = 0.0;
        bool precise = false;
    };

    static Coefficients makeCoefficients(double sampleRate) noexcept
    {
        const float k = std::tan(3.14159265f * 10.0f / static_cast<float>(sampleRate));
        const float root2 = std::sqrt(2.0f);
        const float c = 1.0f / (1.0f + root2 * k + k * k);
        Coefficients made{ c, -2.0f * c, c, 2.0f * c * (k * k - 1.0f), c * (1.0f - root2 * k + k * k) };

        const double kd = std::tan(3.141592653589793 * 10.0 / sampleRate);
        const double cd = 1.0 / (1.0 + std::sqrt(2.0) * kd + kd * kd);
        made.preciseB0 = cd;
        made.preciseA1 = 2.0 * cd * (kd * kd - 1.0);
        made.preciseA2 = cd * (1.0 - std::sqrt(2.0) * kd + kd * kd);
        // 1 + a1 + a2 = 4 c k^2, against two steps of single precision near a1 = -2 (2^-22).
        made.precise = !(4.0 * cd * kd * kd >= 0x1p-22);
        return made;
    }

    void reset() noexcept
    {
        s1 = s2 = 0.0f;
        p1 = p2 = 0.0;
    }

    // A non-finite result clears the state and gives 0, so one bad sample cannot stop the loop for good.
    float process(const Coefficients& c, float x) noexcept
    {
        if (c.precise)
            return processPrecise(c, x);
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

    // The single-precision arithmetic of process for two blockers (the two channels) side by side over a run of
    // frames, without the checks: first and second are their inputs, out receives both results of each frame next to
    // each other. True when the states stayed finite, which are then kept; otherwise both blockers are left as they
    // were (a value that is not a number, once in a state, stays there to the run's end).
    static bool processPair(const Coefficients& c, DcBlocker& firstBlocker, DcBlocker& secondBlocker,
                            const float* first, const float* second, float* out, size_t numFrames) noexcept;

    // The two state values, for a caller that runs several blockers side by side with the same arithmetic.
    float getState1() const noexcept { return s1; }
    float getState2() const noexcept { return s2; }
    void setState(float state1, float state2) noexcept
    {
        s1 = state1;
        s2 = state2;
    }

    // The same for the double-precision state.
    double getPreciseState1() const noexcept { return p1; }
    double getPreciseState2() const noexcept { return p2; }
    void setPreciseState(double state1, double state2) noexcept
    {
        p1 = state1;
        p2 = state2;
    }

private:
    float processPrecise(const Coefficients& c, float input) noexcept
    {
        // b1 = -2 b0 and b2 = b0.
        const double x = input;
        const double y = c.preciseB0 * x + p1;
        p1 = -2.0 * c.preciseB0 * x - c.preciseA1 * y + p2;
        p2 = c.preciseB0 * x - c.preciseA2 * y;
        if (!std::isfinite(y) || !std::isfinite(p1) || !std::isfinite(p2))
        {
            reset();
            return 0.0f;
        }
        return static_cast<float>(y);
    }

    float s1 = 0.0f;
    float s2 = 0.0f;
    double p1 = 0.0;
    double p2 = 0.0;
};
