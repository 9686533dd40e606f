#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <xmmintrin.h>
#define TESSEL_STEREO_LANES_SSE 1
#endif

// The two channels of a stereo frame as single-precision lanes worked on together. Every operation is the IEEE
// operation on each lane, so a lane gives exactly what the same arithmetic on a plain float gives.
struct StereoLanes
{
#if TESSEL_STEREO_LANES_SSE
    __m128 v;

    static StereoLanes make(float left, float right) noexcept
    {
        return { _mm_setr_ps(left, right, 0.0f, 0.0f) };
    }
    static StereoLanes both(float x) noexcept
    {
        return { _mm_set1_ps(x) };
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
