/*
 * Holds the left and right samples of one stereo frame so that the delay line can add, multiply,
 * clamp and screen both channels in one step. When the build targets SSE2, the pair sits in the
 * two low lanes of one 128-bit register, and TESSEL_STEREO_LANES_SSE is defined for other headers
 * to test. Otherwise it is two plain floats with the same operations. Values come in through make,
 * both or load and go out through store, first or second.
 */
#pragma once

#include "dsp/SampleChecks.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
// The delay line builds its eight-lane reading path only when this is defined.
#define TESSEL_STEREO_LANES_SSE 1
#endif

// The two channels of a stereo frame as single-precision lanes worked on together. Every operation is the IEEE
// operation on each lane, so a lane gives exactly what the same arithmetic on a plain float gives.
struct StereoLanes
{
#if TESSEL_STEREO_LANES_SSE
    // Left is in lane 0 and right in lane 1. Lanes 2 and 3 hold zeros after make and load and
    // copies after both, and nothing reads them as a result.
    __m128 v;

    static StereoLanes make(float left, float right) noexcept
    {
        return { _mm_setr_ps(left, right, 0.0f, 0.0f) };
    }
    static StereoLanes both(float x) noexcept
    {
        return { _mm_set1_ps(x) };
    }
    // The two floats at pair[0] and pair[1].
    static StereoLanes load(const float* pair) noexcept
    {
        // Loads 64 bits into the low lanes and leaves the upper two at zero. pair need not be
        // aligned to 16 bytes.
        return { _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(pair)) };
    }
    void store(float* pair) const noexcept
    {
        // Writes only the low 64 bits, so the floats after pair[1] are left untouched.
        _mm_storel_pi(reinterpret_cast<__m64*>(pair), v);
    }
    StereoLanes swapped() const noexcept
    {
        // Exchanges lanes 0 and 1 and keeps lanes 2 and 3 where they are.
        return { _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 2, 0, 1)) };
    }
    // finiteOrZero on each lane.
    StereoLanes finiteOrZero() const noexcept
    {
        const __m128 exponent = _mm_castsi128_ps(_mm_set1_epi32(0x7f800000));
        // Masking keeps only the exponent bits, which equal the mask exactly for infinities and
        // NaNs (read as a float, +infinity, which compares equal to itself). andnot then clears
        // those lanes to 0.
        return { _mm_andnot_ps(_mm_cmpeq_ps(_mm_and_ps(v, exponent), exponent), v) };
    }
    // std::clamp(lane, low, high) for lanes that are numbers.
    StereoLanes clamped(StereoLanes low, StereoLanes high) const noexcept
    {
        // Takes the max with low before the min with high, so a lane below low becomes low and one
        // above high becomes high.
        return { _mm_min_ps(_mm_max_ps(v, low.v), high.v) };
    }
    // Whether both channels are numbers other than infinity.
    bool bothFinite() const noexcept
    {
        const __m128i exponent = _mm_set1_epi32(0x7f800000);
        const __m128i bits = _mm_and_si128(_mm_castps_si128(v), exponent);
        // Compares as integers, so NaN lanes match too. The & 3 ignores lanes 2 and 3, which
        // both() fills.
        return (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(bits, exponent))) & 3) == 0;
    }
    friend StereoLanes operator+(StereoLanes a, StereoLanes b) noexcept
    {
        return { _mm_add_ps(a.v, b.v) };
    }
    friend StereoLanes operator-(StereoLanes a, StereoLanes b) noexcept
    {
        return { _mm_sub_ps(a.v, b.v) };
    }
    friend StereoLanes operator*(StereoLanes a, StereoLanes b) noexcept
    {
        return { _mm_mul_ps(a.v, b.v) };
    }
    float first() const noexcept
    {
        return _mm_cvtss_f32(v);
    }
    float second() const noexcept
    {
        // Moves lane 1 into lane 0 so that the low-lane conversion returns it.
        return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
    }
#else
    float l, r;

    static StereoLanes make(float left, float right) noexcept
    {
        return { left, right };
    }
    static StereoLanes both(float x) noexcept
    {
        return { x, x };
    }
    static StereoLanes load(const float* pair) noexcept
    {
        return { pair[0], pair[1] };
    }
    void store(float* pair) const noexcept
    {
        pair[0] = l;
        pair[1] = r;
    }
    StereoLanes swapped() const noexcept
    {
        return { r, l };
    }
    StereoLanes finiteOrZero() const noexcept
    {
        return { ::finiteOrZero(l), ::finiteOrZero(r) };
    }
    StereoLanes clamped(StereoLanes low, StereoLanes high) const noexcept
    {
        return { std::clamp(l, low.l, high.l), std::clamp(r, low.r, high.r) };
    }
    bool bothFinite() const noexcept
    {
        return isFiniteSample(l) && isFiniteSample(r);
    }
    friend StereoLanes operator+(StereoLanes a, StereoLanes b) noexcept
    {
        return { a.l + b.l, a.r + b.r };
    }
    friend StereoLanes operator-(StereoLanes a, StereoLanes b) noexcept
    {
        return { a.l - b.l, a.r - b.r };
    }
    friend StereoLanes operator*(StereoLanes a, StereoLanes b) noexcept
    {
        return { a.l * b.l, a.r * b.r };
    }
    float first() const noexcept
    {
        return l;
    }
    float second() const noexcept
    {
        return r;
    }
#endif
};
