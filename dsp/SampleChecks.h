#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// True unless the exponent bits are all ones (infinity or not a number). Works on the bits, so it holds
// whatever floating-point options the build uses.
inline bool isFiniteSample(float x) noexcept
{
    return (std::bit_cast<uint32_t>(x) & 0x7f800000u) != 0x7f800000u;
}

// Whether every sample is finite; one pass without early exit, so the compiler can check several at once.
inline bool allFiniteSamples(const float* samples, size_t count) noexcept
{
    uint32_t bad = 0;
    for (size_t i = 0; i < count; ++i)
        bad |= static_cast<uint32_t>((std::bit_cast<uint32_t>(samples[i]) & 0x7f800000u) == 0x7f800000u);
    return bad == 0;
}

inline float finiteOrZero(float x) noexcept
{
    return isFiniteSample(x) ? x : 0.0f;
}
