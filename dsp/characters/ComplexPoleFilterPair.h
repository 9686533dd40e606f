#pragma once

#include "dsp/characters/ComplexPoleFilter12.h"
#include "dsp/pitch/Float4.h"

#include <array>

// Two ComplexPoleFilter12 channels run side by side: one register holds the real and imaginary parts of a section's
// state for the left and the right channel, so a section of both channels is one complex multiply-add. Each channel
// gives exactly what ComplexPoleFilter12::step gives it: the same products and sums in the same order.
class ComplexPoleFilterPair
{
public:
    // Takes the residues, poles and direct terms of the two channels' filters (their states are not used) and clears
    // the state.
    void design(const ComplexPoleFilter12& left, const ComplexPoleFilter12& right);
    // Zeroes both channels' states.
    void reset();

    // One input sample per channel, { left real, left imaginary, right real, right imaginary }, to the output samples
    // in the same layout.
    Float4 step(Float4 x) noexcept
    {
        const auto swapped = swapPairs(x);
        auto sum = splat(0.0f);
        for (int k = 0; k < ComplexPoleFilter12::numSections; ++k)
        {
            const auto& c = sections[static_cast<size_t>(k)];
            const auto s = states[static_cast<size_t>(k)];
            // { pr sr - pi si + (rr xr - ri xi), pr si + pi sr + (rr xi + ri xr) } per channel, with the imaginary
            // factors stored as { -pi, pi } and { -ri, ri } so that a sum gives the difference exactly.
            const auto next =
                (c.poleReal * s + c.poleImag * swapPairs(s)) + (c.residueReal * x + c.residueImag * swapped);
            states[static_cast<size_t>(k)] = next;
            sum = sum + next;
        }
        return direct * x + sum;
    }

private:
    struct Section
    {
        Float4 poleReal, poleImag, residueReal, residueImag;
    };

    std::array<Section, ComplexPoleFilter12::numSections> sections{};
    std::array<Float4, ComplexPoleFilter12::numSections> states{};
    Float4 direct{};
};
