#include "dsp/DcBlocker.h"

#include "dsp/ProcessorFeatures.h"
#include "dsp/StereoLanes.h"

#if TESSEL_STEREO_LANES_SSE && defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
#define TESSEL_DC_BLOCKER_AVX 1
#endif

namespace
{
#if TESSEL_STEREO_LANES_SSE
// Four lanes hold the state: the first state value of both channels, then the second. Per frame, with x and y each
// in both halves: y = b0 x + s1 (lanes 0, 1), then [s1, s2] = [b1, b2] x - [a1, a2] y + [s2, -0], where adding -0
// leaves a value exactly as it is. Each lane does process's operations in process's order.
__attribute__((always_inline)) inline bool runPair(const DcBlocker::Coefficients& c, float state[4], const float* first,
                                                   const float* second, float* out, size_t numFrames) noexcept
{
    const __m128 b0 = _mm_set1_ps(c.b0);
    const __m128 b = _mm_setr_ps(c.b1, c.b1, c.b2, c.b2);
    const __m128 a = _mm_setr_ps(c.a1, c.a1, c.a2, c.a2);
    const __m128 negativeZero = _mm_set1_ps(-0.0f);
    __m128 s = _mm_loadu_ps(state);
    const auto step = [&](__m128 x, float* y) // x: the frame in both halves
    {
        const __m128 result = _mm_add_ps(_mm_mul_ps(b0, x), s);
        const __m128 both = _mm_movelh_ps(result, result);
        s = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(b, x), _mm_mul_ps(a, both)), _mm_movehl_ps(negativeZero, s));
        _mm_storel_pi(reinterpret_cast<__m64*>(y), result);
    };
    size_t j = 0;
    for (; j + 4 <= numFrames; j += 4)
    {
        const __m128 x0 = _mm_loadu_ps(first + j);
        const __m128 x1 = _mm_loadu_ps(second + j);
        const __m128 earlier = _mm_unpacklo_ps(x0, x1); // frames j and j + 1
        const __m128 later = _mm_unpackhi_ps(x0, x1);
        step(_mm_movelh_ps(earlier, earlier), out + 2 * j);
        step(_mm_movehl_ps(earlier, earlier), out + 2 * j + 2);
        step(_mm_movelh_ps(later, later), out + 2 * j + 4);
        step(_mm_movehl_ps(later, later), out + 2 * j + 6);
    }
    for (; j < numFrames; ++j)
        step(_mm_setr_ps(first[j], second[j], first[j], second[j]), out + 2 * j);

    const __m128i exponent = _mm_set1_epi32(0x7f800000);
    const __m128i bits = _mm_and_si128(_mm_castps_si128(s), exponent);
    if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(bits, exponent))) != 0)
        return false;
    _mm_storeu_ps(state, s);
    return true;
}

bool runPairPlain(const DcBlocker::Coefficients& c, float state[4], const float* first, const float* second, float* out,
                  size_t numFrames) noexcept
{
    return runPair(c, state, first, second, out, numFrames);
}

#if TESSEL_DC_BLOCKER_AVX
// The same compiled for AVX (chosen at run time), whose three-operand forms need no copies between registers.
__attribute__((target("avx"))) bool runPairAvx(const DcBlocker::Coefficients& c, float state[4], const float* first,
                                               const float* second, float* out, size_t numFrames) noexcept
{
    return runPair(c, state, first, second, out, numFrames);
}
#endif
#endif
} // namespace

bool DcBlocker::processPair(const Coefficients& c, DcBlocker& firstBlocker, DcBlocker& secondBlocker,
                            const float* first, const float* second, float* out, size_t numFrames) noexcept
{
    float state[4] = { firstBlocker.s1, secondBlocker.s1, firstBlocker.s2, secondBlocker.s2 };
#if TESSEL_STEREO_LANES_SSE
#if TESSEL_DC_BLOCKER_AVX
    const bool finite = processorHasAvx ? runPairAvx(c, state, first, second, out, numFrames)
                                        : runPairPlain(c, state, first, second, out, numFrames);
#else
    const bool finite = runPairPlain(c, state, first, second, out, numFrames);
#endif
#else
    for (size_t j = 0; j < numFrames; ++j)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            const float x = (channel == 0 ? first : second)[j];
            float& s1 = state[channel];
            float& s2 = state[channel + 2];
            const float y = c.b0 * x + s1;
            s1 = c.b1 * x - c.a1 * y + s2;
            s2 = c.b2 * x - c.a2 * y;
            out[2 * j + channel] = y;
        }
    }
    bool finite = true;
    for (const float value : state)
        finite = finite && isFiniteSample(value);
#endif
    if (!finite)
        return false;
    firstBlocker.s1 = state[0];
    secondBlocker.s1 = state[1];
    firstBlocker.s2 = state[2];
    secondBlocker.s2 = state[3];
    return true;
}
