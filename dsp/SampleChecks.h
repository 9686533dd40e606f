#pragma once

#include <bit>
#include <cstdint>

// True unless the exponent bits are all ones (infinity or not a number). Works on the bits, so it holds
// whatever floating-point options the build uses.
inline bool isFiniteSample(float x) noexcept
{
    return (std::bit_cast<uint32_t>(x) & 0x7f800000u) != 0x7f800000u;
}

inline float finiteOrZero(float x) noexcept
{
    return isFiniteSample(x) ? x : 0.0f;
}
