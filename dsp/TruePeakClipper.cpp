#include "dsp/TruePeakClipper.h"

#include "dsp/FourLanes.h"
#include "dsp/SampleChecks.h"

#include "dsp/ProcessorFeatures.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__) && defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
// Not for Windows builds, whose compiler does not keep eight-lane values on the stack aligned.
#define TESSEL_CLIPPER_AVX 1
#endif

void TruePeakEstimator::pushSample(float sample)
{
    history[0] = history[1];
    history[1] = history[2];
    history[2] = history[3];
    history[3] = sample;
    truePeak = peakOf(history[0], history[1], history[2], history[3]);
}

void TruePeakEstimator::restore(const float lastFour[4])
{
    std::copy(lastFour, lastFour + 4, history);
    truePeak = peakOf(history[0], history[1], history[2], history[3]);
}

void TruePeakEstimator::reset()
{
    truePeak = 0.0f;
    std::fill(std::begin(history), std::end(history), 0.0f);
}

void TruePeakClipper::prepare(double sampleRate)
{
    const float target = enable.getTargetValue();
    enable.reset(static_cast<int>(std::floor(0.01 * sampleRate)));
    enable.setCurrentAndTargetValue(target);
    recentPeaks[0] = recentPeaks[1] = 0.0f;
    inputDelay[0] = inputDelay[1] = 0.0f;
    inputDelayIndex = 0;
}

void TruePeakClipper::setEnabled(bool on, bool immediately)
{
    const float target = on ? 1.0f : 0.0f;
    if (immediately)
        enable.setCurrentAndTargetValue(target);
    else
        enable.setTargetValue(target);
}

void TruePeakClipper::process(juce::dsp::AudioBlock<float>& oneChannel)
{
    if (oneChannel.getNumChannels() == 0)
        return;
    float* samples = oneChannel.getChannelPointer(0);
    const size_t n = oneChannel.getNumSamples();
    for (size_t start = 0; start < n; start += pieceSamples)
    {
        const size_t length = std::min(pieceSamples, n - start);
        if (!enable.isSmoothing() && enable.getTargetValue() == 0.0f)
            processOff(samples + start, length);
        else if (allFiniteSamples(samples + start, length) && allFiniteSamples(estimator.getHistory(), 4)
                 && allFiniteSamples(recentPeaks, 2))
            processPiece(samples + start, length);
        else
            processSampleBySample(samples + start, length);
    }
}

void TruePeakClipper::processSampleBySample(float* samples, size_t n) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const float x = samples[i];
        const float b = inputDelay[inputDelayIndex];
        inputDelay[inputDelayIndex] = x;
        inputDelayIndex ^= 1;

        estimator.pushSample(clip(x));
        const float p = estimator.getTruePeak();
        const float d = std::max({ p, recentPeaks[0], recentPeaks[1] });
        recentPeaks[0] = recentPeaks[1];
        recentPeaks[1] = p;

        float e = estimator.getDelayedSample();
        if (d >= 1.0f)
            e /= d;
        const float g = enable.getNextValue();
        samples[i] = (1.0f - g) * b + g * e;
    }
}

#if TESSEL_CLIPPER_AVX
namespace
{
#pragma GCC push_options
#pragma GCC target("avx")
// The three passes of processPiece with eight lanes (AVX, chosen at run time): each lane does the operations of the
// four-lane passes in the same order. std::max(a, b) is b where a < b and a otherwise, as _mm256_max_ps(b, a) is.
void clampWide(const float* in, float* out, size_t n, float low, float high) noexcept
{
    const __m256 lowest = _mm256_set1_ps(low);
    const __m256 highest = _mm256_set1_ps(high);
    size_t c = 0;
    for (; c + 8 <= n; c += 8)
        _mm256_storeu_ps(out + c, _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(in + c), lowest), highest));
    for (; c < n; ++c)
        out[c] = std::min(std::max(in[c], low), high);
}

void estimatePeaksWide(const float* clipped, float* peaks, size_t n) noexcept
{
    const __m256 nine = _mm256_set1_ps(9.0f);
    const __m256 sixteen = _mm256_set1_ps(16.0f);
    const __m256 magnitudeBits = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    for (size_t i = 0; i < n; i += 8)
    {
        const __m256 x0 = _mm256_loadu_ps(clipped + i), x1 = _mm256_loadu_ps(clipped + i + 1);
        const __m256 x2 = _mm256_loadu_ps(clipped + i + 2), x3 = _mm256_loadu_ps(clipped + i + 3);
        const __m256 halfway = _mm256_div_ps(
            _mm256_sub_ps(_mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(nine, x1), x0), _mm256_mul_ps(nine, x2)), x3),
            sixteen);
        const __m256 middle = _mm256_max_ps(_mm256_and_ps(x2, magnitudeBits), _mm256_and_ps(x1, magnitudeBits));
        _mm256_storeu_ps(peaks + i + 2, _mm256_max_ps(_mm256_and_ps(halfway, magnitudeBits), middle));
    }
}

void limitWide(const float* clipped, const float* delayed, const float* peaks, const float* gains, float steadyGain,
               float* samples, size_t n) noexcept
{
    const __m256 one = _mm256_set1_ps(1.0f);
    for (size_t i = 0; i < n; i += 8)
    {
        const __m256 p = _mm256_loadu_ps(peaks + i + 2);
        const __m256 d = _mm256_max_ps(_mm256_loadu_ps(peaks + i + 1), _mm256_max_ps(_mm256_loadu_ps(peaks + i), p));
        const __m256 e = _mm256_loadu_ps(clipped + i + 1);
        // e / d where d >= 1, e elsewhere (picked with bit masks, so that the division is done on every lane).
        const __m256 reached = _mm256_cmp_ps(d, one, _CMP_GE_OQ);
        const __m256 limited = _mm256_or_ps(_mm256_and_ps(reached, _mm256_div_ps(e, d)), _mm256_andnot_ps(reached, e));
        const __m256 g = gains != nullptr ? _mm256_loadu_ps(gains + i) : _mm256_set1_ps(steadyGain);
        const __m256 b = _mm256_loadu_ps(delayed + i);
        const __m256 out = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(one, g), b), _mm256_mul_ps(g, limited));
        if (i + 8 <= n)
        {
            _mm256_storeu_ps(samples + i, out);
        }
        else
        {
            float last[8];
            _mm256_storeu_ps(last, out);
            for (size_t k = 0; i + k < n; ++k)
                samples[i + k] = last[k];
        }
    }
}
#pragma GCC pop_options
} // namespace
#endif

void TruePeakClipper::processPiece(float* samples, size_t n) noexcept
{
    using namespace fourLanes;
    // The samples as the estimator and the input delay hold them: clipped[k] is the clipped input of sample k - 3
    // of the piece (the first three from before it), delayed[k] the input of sample k - 2, peaks[k] the estimate at
    // sample k - 2. Everything is finite here, so the lanes' comparisons give what the per-sample code gives.
    constexpr size_t widest = 8;
    constexpr size_t room = pieceSamples + 2 * widest;
    float clipped[room], delayed[room], peaks[room], gains[room];
    const float* held = estimator.getHistory();
    std::copy(held + 1, held + 4, clipped);
    delayed[0] = inputDelay[inputDelayIndex];
    delayed[1] = inputDelay[inputDelayIndex ^ 1];
    std::copy(samples, samples + n, delayed + 2);
    peaks[0] = recentPeaks[0];
    peaks[1] = recentPeaks[1];
    const bool ramping = enable.isSmoothing();
    if (ramping)
        for (size_t i = 0; i < n; ++i)
            gains[i] = enable.getNextValue();
    const float steadyGain = enable.getTargetValue();

#if TESSEL_CLIPPER_AVX
    if (processorHasAvx)
    {
        clampWide(samples, clipped + 3, n, clipRange.getStart(), clipRange.getEnd());
        // The lanes past the end read whatever the arrays hold there; their results are never used.
        std::fill(clipped + n + 3, clipped + room, 0.0f);
        std::fill(delayed + n + 2, delayed + room, 0.0f);
        estimatePeaksWide(clipped, peaks, n);
        limitWide(clipped, delayed, peaks, ramping ? gains : nullptr, steadyGain, samples, n);
    }
    else
#endif
    {
        size_t c = 0;
        for (const Lanes low = all(clipRange.getStart()), high = all(clipRange.getEnd()); c + count <= n; c += count)
            store(clipped + 3 + c, clamped(load(samples + c), low, high));
        for (; c < n; ++c)
            clipped[c + 3] = clip(samples[c]);
        // The lanes past the end read whatever the arrays hold there; their results are never used.
        std::fill(clipped + n + 3, clipped + room, 0.0f);
        std::fill(delayed + n + 2, delayed + room, 0.0f);

        const Lanes nine = all(9.0f);
        const Lanes sixteen = all(16.0f);
        constexpr size_t lanes = fourLanes::count;
        for (size_t i = 0; i < n; i += lanes)
        {
            const Lanes x0 = load(clipped + i), x1 = load(clipped + i + 1);
            const Lanes x2 = load(clipped + i + 2), x3 = load(clipped + i + 3);
            const Lanes halfway = (nine * x1 - x0 + nine * x2 - x3) / sixteen;
            // std::max of a list keeps the first of equal values; the three are never -0 here.
            store(peaks + i + 2, larger(larger(magnitude(x1), magnitude(x2)), magnitude(halfway)));
        }

        const Lanes one = all(1.0f);
        for (size_t i = 0; i < n; i += lanes)
        {
            const Lanes p = load(peaks + i + 2);
            const Lanes d = larger(larger(p, load(peaks + i)), load(peaks + i + 1));
            const Lanes e = load(clipped + i + 1);
            const Lanes limited = select(d >= one, e / d, e);
            const Lanes g = ramping ? load(gains + i) : all(steadyGain);
            const Lanes b = load(delayed + i);
            const Lanes out = (one - g) * b + g * limited;
            if (i + lanes <= n)
                store(samples + i, out);
            else
                for (size_t k = 0; i + k < n; ++k)
                    samples[i + k] = out[k];
        }
    }

    estimator.restore(clipped + n - 1);
    recentPeaks[0] = peaks[n];
    recentPeaks[1] = peaks[n + 1];
    for (size_t i = n - std::min<size_t>(n, 2); i < n; ++i)
        inputDelay[inputDelayIndex ^ static_cast<int>(i & 1)] = delayed[i + 2];
    inputDelayIndex ^= static_cast<int>(n & 1);
}

void TruePeakClipper::processOff(float* samples, size_t n) noexcept
{
    // With the gain g at 0 the output (1 - g) b + g e is the input b of two samples before: g e is a zero of the sign
    // of e, which is the clipped delayed sample divided by a positive peak or not at all, so the clipped sample gives
    // the same zero. The estimator still follows the input, so that switching on finds it ready.
    float window[pieceSamples + 4];
    const float* held = estimator.getHistory();
    std::copy(held, held + 4, window);
    for (size_t i = 0; i < n; ++i)
        window[i + 4] = clip(samples[i]);

    float delayed[pieceSamples + 2];
    delayed[0] = inputDelay[inputDelayIndex];
    delayed[1] = inputDelay[inputDelayIndex ^ 1];
    std::copy(samples, samples + n, delayed + 2);
    const float g = enable.getTargetValue();
    for (size_t i = 0; i < n; ++i)
        samples[i] = (1.0f - g) * delayed[i] + g * window[i + 2];

    for (size_t i = n - std::min<size_t>(n, 2); i < n; ++i)
        inputDelay[inputDelayIndex ^ static_cast<int>(i & 1)] = delayed[i + 2];
    inputDelayIndex ^= static_cast<int>(n & 1);

    // The state after the last sample: its history and the estimates at the last two samples.
    const float* last = window + n - 1; // the last five samples pushed, oldest first
    recentPeaks[0] = TruePeakEstimator::peakOf(last[0], last[1], last[2], last[3]);
    estimator.restore(last + 1);
    recentPeaks[1] = estimator.getTruePeak();
}
