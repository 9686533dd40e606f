#pragma once

#include <algorithm>

// Filters in the feedback loop stay stable only with their cutoff below half the rate they run at; every cutoff is
// held under this share of the rate.
inline constexpr double maximumCutoffShareOfRate = 0.49;

inline float limitCutoffToRate(float cutoffHz, double sampleRate)
{
    return std::min(cutoffHz, static_cast<float>(maximumCutoffShareOfRate * sampleRate));
}
