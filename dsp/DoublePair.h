/*
 * Each operation below comes in two forms, chosen when compiling: SSE2 registers when the target
 * has them, otherwise two plain doubles with the same names and results. Callers build a pair with
 * make, both or load, combine pairs with the operators and helpers, then read the lanes back with
 * store, first or second. The first lane is always the one make receives first and load reads
 * first, so code above sees no difference between the forms.
 */
#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TESSEL_DOUBLE_PAIR_SSE2 1
#endif

// Two doubles worked on together, for the two channels of a stereo frame. Every operation is the IEEE operation on
// each lane, so a lane gives exactly what the same arithmetic on a plain double gives.
struct DoublePair
{
#if TESSEL_DOUBLE_PAIR_SSE2
    __m128d v;

    static DoublePair make(double a, double b) noexcept
    {
        // _mm_set_pd takes the high lane first, so a lands in the low lane, the one first() and
        // the first slot of store give back.
        return { _mm_set_pd(b, a) };
    }
    static DoublePair both(double x) noexcept
    {
        return { _mm_set1_pd(x) };
    }
    static DoublePair load(const double* p) noexcept
    {
        return { _mm_loadu_pd(p) };
    }
    void store(double* p) const noexcept
    {
        _mm_storeu_pd(p, v);
    }

    friend DoublePair operator+(DoublePair a, DoublePair b) noexcept
    {
        return { _mm_add_pd(a.v, b.v) };
    }
    friend DoublePair operator-(DoublePair a, DoublePair b) noexcept
    {
        return { _mm_sub_pd(a.v, b.v) };
    }
    friend DoublePair operator*(DoublePair a, DoublePair b) noexcept
    {
        return { _mm_mul_pd(a.v, b.v) };
    }
    friend DoublePair operator/(DoublePair a, DoublePair b) noexcept
    {
        return { _mm_div_pd(a.v, b.v) };
    }

    // Only the sign bit is set in -0.0, so and-not with it clears the sign and leaves every other
    // bit, NaN payloads included.
    static __m128d signMask() noexcept
    {
        return _mm_set1_pd(-0.0);
    }
    friend DoublePair abs(DoublePair a) noexcept
    {
        return { _mm_andnot_pd(signMask(), a.v) };
    }
    // sqrt(|a|) carrying the sign of a (so -0 gives -0).
    friend DoublePair signedSqrt(DoublePair a) noexcept
    {
        // The root is taken of the magnitude, then the input's sign bit is put back by or: -4
        // gives sqrt(4) = 2 with the sign set, -2.
        const __m128d root = _mm_sqrt_pd(_mm_andnot_pd(signMask(), a.v));
        return { _mm_or_pd(root, _mm_and_pd(signMask(), a.v)) };
    }
    // min(max(a, low), high); a NaN lane gives low.
    friend DoublePair clamp(DoublePair a, double low, double high) noexcept
    {
        // maxpd returns its second operand when either is NaN, which is how a NaN lane becomes low
        // before min with high.
        return { _mm_min_pd(_mm_max_pd(a.v, _mm_set1_pd(low)), _mm_set1_pd(high)) };
    }
    // Each lane rounded to single precision and widened again.
    friend DoublePair roundedToFloat(DoublePair a) noexcept
    {
        // Narrowing rounds with the current rounding mode, so a lane beyond float range becomes an
        // infinity; the two upper float lanes are zero and only the lower two are widened back.
        return { _mm_cvtps_pd(_mm_cvtpd_ps(a.v)) };
    }
    double first() const noexcept
    {
        return _mm_cvtsd_f64(v);
    }
    double second() const noexcept
    {
        // unpackhi copies the high lane into the low one, the only lane cvtsd reads.
        return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
    }
#else
    double a, b;

    static DoublePair make(double x, double y) noexcept
    {
        return { x, y };
    }
    static DoublePair both(double x) noexcept
    {
        return { x, x };
    }
    static DoublePair load(const double* p) noexcept
    {
        return { p[0], p[1] };
    }
    void store(double* p) const noexcept
    {
        p[0] = a;
        p[1] = b;
    }

    friend DoublePair operator+(DoublePair x, DoublePair y) noexcept
    {
        return { x.a + y.a, x.b + y.b };
    }
    friend DoublePair operator-(DoublePair x, DoublePair y) noexcept
    {
        return { x.a - y.a, x.b - y.b };
    }
    friend DoublePair operator*(DoublePair x, DoublePair y) noexcept
    {
        return { x.a * y.a, x.b * y.b };
    }
    friend DoublePair operator/(DoublePair x, DoublePair y) noexcept
    {
        return { x.a / y.a, x.b / y.b };
    }

    friend DoublePair abs(DoublePair x) noexcept
    {
        return { std::abs(x.a), std::abs(x.b) };
    }
    friend DoublePair signedSqrt(DoublePair x) noexcept
    {
        // copysign takes the sign bit itself, so -0 still gives -0.
        return { std::copysign(std::sqrt(std::abs(x.a)), x.a), std::copysign(std::sqrt(std::abs(x.b)), x.b) };
    }
    friend DoublePair clamp(DoublePair x, double low, double high) noexcept
    {
        // A NaN fails s > low and so gives low, as in the SSE2 form.
        const auto one = [&](double s) { return s > low ? (s < high ? s : high) : low; };
        return { one(x.a), one(x.b) };
    }
    friend DoublePair roundedToFloat(DoublePair x) noexcept
    {
        return { static_cast<double>(static_cast<float>(x.a)), static_cast<double>(static_cast<float>(x.b)) };
    }
    double first() const noexcept
    {
        return a;
    }
    double second() const noexcept
    {
        return b;
    }
#endif
};
