#include "dsp/characters/TubeCharacter.h"

#include "dsp/DoublePair.h"
#include "dsp/ProcessorFeatures.h"
#include "dsp/characters/SmootherTargets.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
#endif

void TubeCharacter::prepare(double newSampleRate, int, int)
{
    sampleRate = newSampleRate;
    oversampled = sampleRate / 44100.0 > 1.9;
    const auto steps = static_cast<int>(std::floor(0.01 * sampleRate));
    inputGainSmoother.reset(steps);
    mixSmoother.reset(steps);
    crossfadePosition = 1.0f;
    orderInitialised = false;
    smoothersInitialised = false;
    clearChannels();
}

void TubeCharacter::reset()
{
    crossfadePosition = 1.0f;
    clearChannels();
    inputGainSmoother.setCurrentAndTargetValue(inputGainSmoother.getTargetValue());
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
}

void TubeCharacter::clearChannels()
{
    channels = ChannelState{};
}

void TubeCharacter::setParameters(float inputGain, float drive, float mix)
{
    inputGain = std::clamp(inputGain, 0.0f, 1.0f);
    drive = std::clamp(drive, 0.0f, 1.0f);
    mix = std::clamp(mix, 0.0f, 1.0f);

    jumpOrGlide(inputGainSmoother, inputGain, !smoothersInitialised);
    jumpOrGlide(mixSmoother, mix, !smoothersInitialised);
    smoothersInitialised = true;

    const auto newOrder = static_cast<int32_t>((1.0f - drive) * 9.0f + 1.0f);
    if (orderInitialised && newOrder != order)
    {
        oldOrder = order;
        oldCoefficient = coefficient;
        channels.oldS1 = channels.s1;
        channels.oldS2 = channels.s2;
        crossfadePosition = 0.0f;
        crossfadeStep = static_cast<float>(1.0 / std::max(0.02 * sampleRate, 1.0));
    }
    order = newOrder;
    coefficient = 1.0 / (order + 1);
    orderInitialised = true;
}

void TubeCharacter::process(const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto& block = context.getOutputBlock();
    const auto numChannels = std::min<size_t>(block.getNumChannels(), 2);
    if (numChannels == 2)
    {
        processFrames(block.getChannelPointer(0), block.getChannelPointer(1), block.getNumSamples());
        return;
    }
    if (numChannels == 0)
        return;

    // One channel: the right lane runs on silence and then gets its history back.
    auto* samples = block.getChannelPointer(0);
    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        const ChannelState before = channels;
        float unused = 0.0f;
        processPair(samples[i], unused);
        const auto keepRight = [](DoublePair after, DoublePair was)
        { return DoublePair::make(after.first(), was.second()); };
        channels.previousInput = keepRight(channels.previousInput, before.previousInput);
        channels.s1 = keepRight(channels.s1, before.s1);
        channels.s2 = keepRight(channels.s2, before.s2);
        channels.oldS1 = keepRight(channels.oldS1, before.oldS1);
        channels.oldS2 = keepRight(channels.oldS2, before.oldS2);
    }
}

void TubeCharacter::processFrame(float frame[2]) noexcept
{
    processPair(frame[0], frame[1]);
}

namespace
{
// The shaper's arithmetic on plain doubles; DoublePair brings the same operations for two lanes.
double both(double x, double) noexcept
{
    return x;
}
DoublePair both(double x, DoublePair) noexcept
{
    return DoublePair::both(x);
}
double abs(double x) noexcept
{
    return std::abs(x);
}
double signedSqrt(double x) noexcept
{
    return std::copysign(std::sqrt(std::abs(x)), x);
}
double clamp(double x, double low, double high) noexcept
{
    return x > low ? (x < high ? x : high) : low;
}
double roundedToFloat(double x) noexcept
{
    return static_cast<double>(static_cast<float>(x));
}

template <typename T>
T integerPower(T base, int32_t n) noexcept
{
    T result = both(1.0, base);
    for (; n > 0; n >>= 1)
    {
        if ((n & 1) != 0)
            result = result * base;
        if (n > 1)
            base = base * base;
    }
    return result;
}

// 1 / k for the orders the drive gives (1 to 10) and the one above; the shaper multiplies by these instead of
// dividing, which keeps the divider free for the square roots.
constexpr int reciprocalCount = 12;
constexpr auto reciprocals = []
{
    std::array<double, reciprocalCount> r{};
    for (int k = 1; k < reciprocalCount; ++k)
        r[static_cast<size_t>(k)] = 1.0 / k;
    return r;
}();

double reciprocal(int32_t k) noexcept
{
    return k > 0 && k < reciprocalCount ? reciprocals[static_cast<size_t>(k)] : 1.0 / k;
}

// Inlined, so that a caller with a fixed order gets the power and the constants worked out once. The shaper's first
// part: the shaped input, rounded to single precision, which needs no history.
template <typename T>
__attribute__((always_inline)) inline T shapedInput(T u, int32_t n) noexcept
{
    const auto w = clamp(u, -1.0, 1.0) * both(reciprocal(n), u);
    // 1 - sqrt(w) for w >= 0, 1 + sqrt(-w) below.
    const auto g = both(1.0, u) - signedSqrt(w);
    const auto shaped = both(static_cast<double>(n), u) * (w - abs(w) * w * g * both(0.25, u));
    const auto power = integerPower(abs(shaped), n);
    return roundedToFloat((shaped - power * both(reciprocal(n + 1), u)) * both(reciprocal(n) + 1.0, u));
}

// Its last part, from the step delta of the shaped input since the sample before.
template <typename T>
__attribute__((always_inline)) inline T settled(T r, T delta, double c) noexcept
{
    // 1 + sqrt(delta) / 2 for delta > 0, 1 - sqrt(-delta) / 2 otherwise.
    const auto k = both(1.0, r) + signedSqrt(delta) * both(0.5, r);
    r = r - abs(r) * r * k * both(c, r);
    return clamp(r, -0.52, 0.52) * both(1.923076923076923, r);
}

template <typename T>
__attribute__((always_inline)) inline T shapeLanes(T u, int32_t n, double c, bool averaging, T& s1, T& s2) noexcept
{
    const auto half = both(0.5, u);
    const auto y = shapedInput(u, n);

    auto y2 = y;
    auto r = y;
    if (averaging)
    {
        y2 = roundedToFloat((y + s1) * half);
        s1 = y;
        r = (y2 + s2) * half;
    }

    const auto delta = s2 - y2;
    s2 = y2;
    return settled(r, delta, c);
}

#if TESSEL_DOUBLE_PAIR_SSE2
// Two neighbouring floats into the low half of a vector, the rest zero: a load that asks no more alignment than a
// float's.
inline __m128 loadTwoFloats(const float* p) noexcept
{
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32) && TESSEL_DOUBLE_PAIR_SSE2
// Not for Windows builds, whose compiler does not keep eight-lane values on the stack aligned.
#define TESSEL_TUBE_AVX 1
#pragma GCC push_options
#pragma GCC target("avx")
// Four doubles worked on together with AVX (chosen at run time; the build's baseline is SSE2): left and right of two
// frames. shapedInput and settled, written out for them with the same operations in the same order, so that each lane
// gives the bits that DoublePair's lanes give.
template <int32_t Order>
__attribute__((always_inline)) inline __m256d shapedInputWide(__m256d u) noexcept
{
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d w = _mm256_mul_pd(_mm256_min_pd(_mm256_max_pd(u, _mm256_set1_pd(-1.0)), _mm256_set1_pd(1.0)),
                                    _mm256_set1_pd(reciprocal(Order)));
    const __m256d root = _mm256_or_pd(_mm256_sqrt_pd(_mm256_andnot_pd(sign, w)), _mm256_and_pd(sign, w));
    const __m256d g = _mm256_sub_pd(_mm256_set1_pd(1.0), root);
    const __m256d bent =
        _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_andnot_pd(sign, w), w), g), _mm256_set1_pd(0.25));
    const __m256d shaped = _mm256_mul_pd(_mm256_set1_pd(static_cast<double>(Order)), _mm256_sub_pd(w, bent));
    // integerPower's multiplications, in its order.
    __m256d base = _mm256_andnot_pd(sign, shaped);
    __m256d power = _mm256_set1_pd(1.0);
    for (int32_t n = Order; n > 0; n >>= 1)
    {
        if ((n & 1) != 0)
            power = _mm256_mul_pd(power, base);
        if (n > 1)
            base = _mm256_mul_pd(base, base);
    }
    const __m256d y = _mm256_mul_pd(_mm256_sub_pd(shaped, _mm256_mul_pd(power, _mm256_set1_pd(reciprocal(Order + 1)))),
                                    _mm256_set1_pd(reciprocal(Order) + 1.0));
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(y));
}

__attribute__((always_inline)) inline __m256d settledWide(__m256d r, __m256d delta, double c) noexcept
{
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d root = _mm256_or_pd(_mm256_sqrt_pd(_mm256_andnot_pd(sign, delta)), _mm256_and_pd(sign, delta));
    const __m256d k = _mm256_add_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(root, _mm256_set1_pd(0.5)));
    const __m256d bent =
        _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_andnot_pd(sign, r), r), k), _mm256_set1_pd(c));
    const __m256d out = _mm256_sub_pd(r, bent);
    return _mm256_mul_pd(_mm256_min_pd(_mm256_max_pd(out, _mm256_set1_pd(-0.52)), _mm256_set1_pd(0.52)),
                         _mm256_set1_pd(1.923076923076923));
}

// The steady run without averaging, two frames at a time in four lanes (two such groups of two frames per step while
// four frames are left); the later frame's history is the earlier frame's shaped input. Returns how many frames it
// took (an even number).
template <int32_t Order>
size_t processSteadyWide(float* left, float* right, size_t numFrames, float gain, float mix, DoublePair& s2) noexcept
{
    constexpr double c = 1.0 / (Order + 1);
    const __m128 gains = _mm_set1_ps(gain);
    const __m128 wet = _mm_set1_ps(mix);
    const __m128 dry = _mm_set1_ps(1.0f - mix);
    __m128d history = s2.v;
    size_t i = 0;
    const __m256 gainsWide = _mm256_set1_ps(gain);
    const __m256 wetWide = _mm256_set1_ps(mix);
    const __m256 dryWide = _mm256_set1_ps(1.0f - mix);
    for (; i + 4 <= numFrames; i += 4)
    {
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        // Left and right of frames i and i + 1, then of i + 2 and i + 3.
        const __m256 x = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_unpacklo_ps(l, r)), _mm_unpackhi_ps(l, r), 1);
        const __m256 scaled = _mm256_mul_ps(x, gainsWide);
        const __m256d y0 = shapedInputWide<Order>(_mm256_cvtps_pd(_mm256_castps256_ps128(scaled)));
        const __m256d y1 = shapedInputWide<Order>(_mm256_cvtps_pd(_mm256_extractf128_ps(scaled, 1)));
        const __m256d before0 = _mm256_insertf128_pd(_mm256_castpd128_pd256(history), _mm256_castpd256_pd128(y0), 1);
        const __m256d before1 = _mm256_permute2f128_pd(y0, y1, 0x21);
        history = _mm256_extractf128_pd(y1, 1);
        const __m128 shaped0 = _mm256_cvtpd_ps(settledWide(y0, _mm256_sub_pd(before0, y0), c));
        const __m128 shaped1 = _mm256_cvtpd_ps(settledWide(y1, _mm256_sub_pd(before1, y1), c));
        const __m256 shaped = _mm256_insertf128_ps(_mm256_castps128_ps256(shaped0), shaped1, 1);
        const __m256 out = _mm256_add_ps(_mm256_mul_ps(wetWide, shaped), _mm256_mul_ps(dryWide, x));
        const __m128 earlier = _mm256_castps256_ps128(out);
        const __m128 later = _mm256_extractf128_ps(out, 1);
        _mm_storeu_ps(left + i, _mm_shuffle_ps(earlier, later, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(right + i, _mm_shuffle_ps(earlier, later, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    for (; i + 2 <= numFrames; i += 2)
    {
        const __m128 x = _mm_unpacklo_ps(loadTwoFloats(left + i), loadTwoFloats(right + i));
        const __m256d y = shapedInputWide<Order>(_mm256_cvtps_pd(_mm_mul_ps(x, gains)));
        const __m256d before = _mm256_insertf128_pd(_mm256_castpd128_pd256(history), _mm256_castpd256_pd128(y), 1);
        history = _mm256_extractf128_pd(y, 1);
        const __m128 shaped = _mm256_cvtpd_ps(settledWide(y, _mm256_sub_pd(before, y), c));
        const __m128 out = _mm_add_ps(_mm_mul_ps(wet, shaped), _mm_mul_ps(dry, x));
        const __m128 byChannel = _mm_shuffle_ps(out, out, _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storel_pi(reinterpret_cast<__m64*>(left + i), byChannel);
        _mm_storeh_pi(reinterpret_cast<__m64*>(right + i), byChannel);
    }
    s2.v = history;
    return i;
}
#pragma GCC pop_options

#endif
} // namespace

void TubeCharacter::processPair(float& left, float& right) noexcept
{
    const auto gain = inputGainSmoother.getNextValue();
    const auto mix = mixSmoother.getNextValue();
    const auto position = crossfadePosition;
    const float x0 = left;
    const float x1 = right;

    auto u = DoublePair::make(x0 * gain, x1 * gain);
    if (oversampled)
    {
        const auto current = u;
        u = roundedToFloat((current + channels.previousInput) * DoublePair::both(0.5));
        channels.previousInput = current;
    }

    const auto shaped = shapeLanes(u, order, coefficient, oversampled, channels.s1, channels.s2);
    auto y0 = static_cast<float>(shaped.first());
    auto y1 = static_cast<float>(shaped.second());
    if (position < 1.0f)
    {
        const auto old = shapeLanes(u, oldOrder, oldCoefficient, oversampled, channels.oldS1, channels.oldS2);
        y0 = static_cast<float>(old.first()) * (1.0f - position) + y0 * position;
        y1 = static_cast<float>(old.second()) * (1.0f - position) + y1 * position;
    }

    left = mix * y0 + (1.0f - mix) * x0;
    right = mix * y1 + (1.0f - mix) * x1;

    if (crossfadePosition < 1.0f)
        crossfadePosition = std::min(crossfadePosition + crossfadeStep, 1.0f);
}

void TubeCharacter::processFrames(float* left, float* right, size_t numFrames) noexcept
{
    // Frames while a gain glides or the order crossfades go one at a time; after them the gains hold their targets
    // and the shaper's order is fixed for the rest of the run.
    size_t i = 0;
    for (; i < numFrames && (isOrderCrossfading() || inputGainSmoother.isSmoothing() || mixSmoother.isSmoothing()); ++i)
        processPair(left[i], right[i]);
    if (i == numFrames)
        return;

    left += i;
    right += i;
    const auto frames = numFrames - i;
    switch (order)
    {
    case 1:
        processSteady<1>(left, right, frames);
        break;
    case 2:
        processSteady<2>(left, right, frames);
        break;
    case 3:
        processSteady<3>(left, right, frames);
        break;
    case 4:
        processSteady<4>(left, right, frames);
        break;
    case 5:
        processSteady<5>(left, right, frames);
        break;
    case 6:
        processSteady<6>(left, right, frames);
        break;
    case 7:
        processSteady<7>(left, right, frames);
        break;
    case 8:
        processSteady<8>(left, right, frames);
        break;
    case 9:
        processSteady<9>(left, right, frames);
        break;
    case 10:
        processSteady<10>(left, right, frames);
        break;
    default:
        for (size_t j = 0; j < frames; ++j)
            processPair(left[j], right[j]);
        break;
    }
}

template <int32_t Order>
void TubeCharacter::processSteady(float* left, float* right, size_t numFrames) noexcept
{
    if (oversampled)
        processSteady<Order, true>(left, right, numFrames);
    else
        processSteady<Order, false>(left, right, numFrames);
}

template <int32_t Order, bool Averaging>
void TubeCharacter::processSteady(float* left, float* right, size_t numFrames) noexcept
{
    // processPair with the smoothers at rest and no crossfade: the same arithmetic with the order's constants.
    const auto gain = inputGainSmoother.getTargetValue();
    const auto mix = mixSmoother.getTargetValue();
    constexpr double c = 1.0 / (Order + 1);
    auto previous = channels.previousInput;
    auto s1 = channels.s1;
    auto s2 = channels.s2;
    size_t i = 0;
#if TESSEL_TUBE_AVX
    if (!Averaging && processorHasAvx)
        i = processSteadyWide<Order>(left, right, numFrames, gain, mix, s2);
#endif
#if TESSEL_DOUBLE_PAIR_SSE2
    // Two frames at a time: their input gain, their mix and the trips between single and double precision each take
    // one four-lane operation (left and right of the earlier frame, then of the later one).
    const __m128 gains = _mm_set1_ps(gain);
    const __m128 wet = _mm_set1_ps(mix);
    const __m128 dry = _mm_set1_ps(1.0f - mix);
    for (; i + 2 <= numFrames; i += 2)
    {
        const __m128 x = _mm_unpacklo_ps(loadTwoFloats(left + i), loadTwoFloats(right + i));
        const __m128 scaled = _mm_mul_ps(x, gains);
        DoublePair u0{ _mm_cvtps_pd(scaled) };
        DoublePair u1{ _mm_cvtps_pd(_mm_movehl_ps(scaled, scaled)) };
        if (Averaging)
        {
            const auto current0 = u0;
            const auto current1 = u1;
            u0 = roundedToFloat((current0 + previous) * DoublePair::both(0.5));
            u1 = roundedToFloat((current1 + current0) * DoublePair::both(0.5));
            previous = current1;
        }
        const auto shaped0 = shapeLanes(u0, Order, c, Averaging, s1, s2);
        const auto shaped1 = shapeLanes(u1, Order, c, Averaging, s1, s2);
        const __m128 y = _mm_movelh_ps(_mm_cvtpd_ps(shaped0.v), _mm_cvtpd_ps(shaped1.v));
        const __m128 out = _mm_add_ps(_mm_mul_ps(wet, y), _mm_mul_ps(dry, x));
        const __m128 byChannel = _mm_shuffle_ps(out, out, _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storel_pi(reinterpret_cast<__m64*>(left + i), byChannel);
        _mm_storeh_pi(reinterpret_cast<__m64*>(right + i), byChannel);
    }
#endif
    for (; i < numFrames; ++i)
    {
        const float x0 = left[i];
        const float x1 = right[i];
        auto u = DoublePair::make(x0 * gain, x1 * gain);
        if (Averaging)
        {
            const auto current = u;
            u = roundedToFloat((current + previous) * DoublePair::both(0.5));
            previous = current;
        }
        const auto shaped = shapeLanes(u, Order, c, Averaging, s1, s2);
        const auto y0 = static_cast<float>(shaped.first());
        const auto y1 = static_cast<float>(shaped.second());
        left[i] = mix * y0 + (1.0f - mix) * x0;
        right[i] = mix * y1 + (1.0f - mix) * x1;
    }
    channels.previousInput = previous;
    channels.s1 = s1;
    channels.s2 = s2;
}

float TubeCharacter::shape(float u, int32_t n, double c, bool averaging, double& s1, double& s2)
{
    return static_cast<float>(shapeLanes(static_cast<double>(u), n, c, averaging, s1, s2));
}

void TubeCharacter::shapeFrame(const float u[2], int32_t n, double c, bool averaging, double s1[2], double s2[2],
                               float y[2]) noexcept
{
    auto h1 = DoublePair::load(s1);
    auto h2 = DoublePair::load(s2);
    const auto r = shapeLanes(DoublePair::make(u[0], u[1]), n, c, averaging, h1, h2);
    h1.store(s1);
    h2.store(s2);
    y[0] = static_cast<float>(r.first());
    y[1] = static_cast<float>(r.second());
}
