#pragma once

#include <cstddef>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Four floats worked on together (GCC's vector extension, four-lane SSE on x86-64), loaded from and stored to any
// float position. Arithmetic on a lane is the IEEE operation on that lane, so each lane gives exactly what the same
// arithmetic on a plain float gives.
namespace fourLanes
{
typedef float Lanes __attribute__((vector_size(16), aligned(alignof(float)), may_alias));
typedef int Mask __attribute__((vector_size(16)));
constexpr size_t count = sizeof(Lanes) / sizeof(float);

inline Lanes load(const float* p) noexcept
{
    return *reinterpret_cast<const Lanes*>(p);
}
inline void store(float* p, Lanes v) noexcept
{
    *reinterpret_cast<Lanes*>(p) = v;
}
inline Lanes all(float x) noexcept
{
    return Lanes{ x, x, x, x };
}
// a where the mask is set, b elsewhere.
inline Lanes select(Mask mask, Lanes a, Lanes b) noexcept
{
    return reinterpret_cast<Lanes>((reinterpret_cast<Mask>(a) & mask) | (reinterpret_cast<Mask>(b) & ~mask));
}
// std::max(a, b) on each lane: b where a < b, a otherwise (so a when they are equal or either is NaN).
inline Lanes larger(Lanes a, Lanes b) noexcept
{
    return select(a < b, b, a);
}
inline Lanes magnitude(Lanes a) noexcept
{
    return reinterpret_cast<Lanes>(reinterpret_cast<Mask>(a) & 0x7fffffff);
}
// std::clamp(a, low, high) on each lane that is a number.
inline Lanes clamped(Lanes a, Lanes low, Lanes high) noexcept
{
#if defined(__SSE__)
    return reinterpret_cast<Lanes>(_mm_min_ps(_mm_max_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(low)),
                                              reinterpret_cast<__m128>(high)));
#else
    return select(a < low, low, select(high < a, high, a));
#endif
}
// finiteOrZero on each lane: infinities and NaNs become +0.
inline Lanes finiteOrZero(Lanes a) noexcept
{
    const Mask exponent = reinterpret_cast<Mask>(a) & 0x7f800000;
    return select(exponent != 0x7f800000, a, all(0.0f));
}
} // namespace fourLanes
