#include "dsp/LevelMeter.h"

#include "dsp/FourLanes.h"
#include "dsp/SampleChecks.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// finiteOrZero(|gain x|) of each sample: a non-finite sample counts as silence.
void magnitudes(const float* samples, float* out, size_t numSamples, float gain) noexcept
{
    using namespace fourLanes;
    size_t i = 0;
    const Lanes scale = all(gain);
    for (; i + count <= numSamples; i += count)
        store(out + i, finiteOrZero(magnitude(scale * load(samples + i))));
    for (; i < numSamples; ++i)
        out[i] = finiteOrZero(std::abs(gain * samples[i]));
}
} // namespace

LevelMeter::LevelMeter()
{
    prepare(44100.0f, 0.2f);
}

void LevelMeter::prepare(float newSampleRate, float timeSeconds)
{
    if (newSampleRate == sampleRate && timeSeconds == time)
        return;
    follower.reset(static_cast<int>(std::floor(timeSeconds * newSampleRate)));
    hold.reset(static_cast<int>(std::floor(3.0f * timeSeconds * newSampleRate)));
    sampleRate = newSampleRate;
    time = timeSeconds;
    // The sample after a peak on which the hold time runs out, counted as adding up one sample's time at a time.
    float elapsed = 0.0f;
    holdSamples = 0;
    while (elapsed < holdTime && holdSamples < maxHoldSamples)
    {
        elapsed += 1.0f / sampleRate;
        ++holdSamples;
    }
    samplesSinceHoldPeak = holdSamples;
}

void LevelMeter::process(const float* samples, size_t numSamples, float gain)
{
    if (numSamples == 0)
        return;
    float v[stepSamples];
    for (size_t start = 0; start < numSamples; start += stepSamples)
    {
        const size_t length = std::min(stepSamples, numSamples - start);
        magnitudes(samples + start, v, length, gain);
        // A step that ends in a run of one magnitude (silence, above all) moves in two parts, so that a fall towards
        // it starts where the run starts, as it does sample by sample.
        size_t runStart = length - 1;
        while (runStart > 0 && v[runStart - 1] == v[length - 1])
            --runStart;
        if (runStart + 1 >= length)
            runStart = 0; // no run: one part
        if (runStart > 0)
            followPart(v, runStart);
        followPart(v + runStart, length - runStart);
    }
    level.store(follower.getCurrentValue(), std::memory_order_relaxed);
    peakHold.store(hold.getCurrentValue(), std::memory_order_relaxed);
}

namespace
{
// The largest magnitude and the sum of all (in double precision, so that the mean of magnitudes near the largest float
// stays finite).
struct PartTotal
{
    float largest = 0.0f;
    double sum = 0.0;
};

// The same with the last position of the largest magnitude and the sum of those after it.
struct PartScan
{
    size_t peak = 0;
    double sum = 0.0;
    double sumAfterPeak = 0.0;
};

#if defined(__SSE2__)
// For a count of magnitudes that is a multiple of four: four at a time; they are numbers, not negative.
PartTotal totalOfFours(const float* v, size_t numSamples, __m128& largest) noexcept
{
    __m128 top = _mm_loadu_ps(v);
    __m128d total = _mm_setzero_pd();
    for (size_t k = 0; k < numSamples; k += 4)
    {
        const __m128 x = _mm_loadu_ps(v + k);
        top = _mm_max_ps(top, x);
        total = _mm_add_pd(total, _mm_add_pd(_mm_cvtps_pd(x), _mm_cvtps_pd(_mm_movehl_ps(x, x))));
    }
    top = _mm_max_ps(top, _mm_movehl_ps(top, top));
    top = _mm_max_ps(top, _mm_shuffle_ps(top, top, _MM_SHUFFLE(1, 1, 1, 1)));
    largest = _mm_shuffle_ps(top, top, _MM_SHUFFLE(0, 0, 0, 0));
    return { _mm_cvtss_f32(top), _mm_cvtsd_f64(_mm_add_sd(total, _mm_unpackhi_pd(total, total))) };
}
#endif

PartTotal totalPart(const float* v, size_t numSamples) noexcept
{
#if defined(__SSE2__)
    if (numSamples % 4 == 0)
    {
        __m128 largest;
        return totalOfFours(v, numSamples, largest);
    }
#endif
    PartTotal total;
    total.largest = v[0];
    for (size_t i = 0; i < numSamples; ++i)
    {
        total.sum += v[i];
        total.largest = std::max(total.largest, v[i]);
    }
    return total;
}

PartScan scanPart(const float* v, size_t numSamples) noexcept
{
    PartScan scan;
#if defined(__SSE2__)
    if (numSamples % 4 == 0)
    {
        __m128 largest;
        scan.sum = totalOfFours(v, numSamples, largest).sum;
        for (size_t k = numSamples; k > 0; k -= 4)
        {
            const int equal = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(v + k - 4), largest));
            if (equal != 0)
            {
                scan.peak = k - 4 + static_cast<size_t>(31 - __builtin_clz(static_cast<unsigned>(equal)));
                break;
            }
        }
        // The magnitudes after the peak, from the group of four that holds the first of them.
        const __m128i peak = _mm_set1_epi32(static_cast<int>(scan.peak));
        __m128d after = _mm_setzero_pd();
        for (size_t k = (scan.peak + 1) / 4 * 4; k < numSamples; k += 4)
        {
            const __m128i position = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(k)), _mm_setr_epi32(0, 1, 2, 3));
            const __m128 x = _mm_and_ps(_mm_loadu_ps(v + k), _mm_castsi128_ps(_mm_cmpgt_epi32(position, peak)));
            after = _mm_add_pd(after, _mm_add_pd(_mm_cvtps_pd(x), _mm_cvtps_pd(_mm_movehl_ps(x, x))));
        }
        scan.sumAfterPeak = _mm_cvtsd_f64(_mm_add_sd(after, _mm_unpackhi_pd(after, after)));
        return scan;
    }
#endif
    double sumThroughPeak = v[0];
    for (size_t i = 0; i < numSamples; ++i)
    {
        scan.sum += v[i];
        if (v[i] >= v[scan.peak])
        {
            scan.peak = i;
            sumThroughPeak = scan.sum;
        }
    }
    scan.sumAfterPeak = scan.sum - sumThroughPeak;
    return scan;
}
} // namespace

void LevelMeter::followPart(const float* v, size_t numSamples) noexcept
{
    // Sample by sample, a magnitude at or above the value takes it at once, and each lower one becomes the target of
    // a new fall when it differs from the last. Over a part, the value rises to the part's largest magnitude and falls
    // towards the mean of the magnitudes after it, or, when nothing in the part reaches it, falls towards their mean.
    // The hold time runs on through a part that reaches neither value and ends before the time is up; the follower
    // then falls towards the part's mean, which needs neither the position of its largest magnitude nor the sum after
    // it (the same result as below, for less work: the case of most parts of a steady signal).
    if (samplesSinceHoldPeak + numSamples < holdSamples)
    {
        const PartTotal total = totalPart(v, numSamples);
        if (total.largest < follower.getCurrentValue() && total.largest < hold.getCurrentValue())
        {
            fall(follower, static_cast<float>(total.sum / static_cast<double>(numSamples)), numSamples);
            samplesSinceHoldPeak = std::min(samplesSinceHoldPeak + numSamples, holdSamples);
            return;
        }
    }

    const PartScan scan = scanPart(v, numSamples);
    const size_t peak = scan.peak;
    const double sum = scan.sum;
    const float largest = v[peak];
    const size_t afterPeak = numSamples - 1 - peak;

    if (largest >= follower.getCurrentValue())
    {
        follower.setCurrentAndTargetValue(largest);
        if (afterPeak > 0)
            fall(follower, static_cast<float>(scan.sumAfterPeak / static_cast<double>(afterPeak)), afterPeak);
    }
    else
    {
        fall(follower, static_cast<float>(sum / static_cast<double>(numSamples)), numSamples);
    }

    // The hold restarts its time at its last peak and falls from the sample on which the time runs out.
    size_t heldFrom = 0;
    if (largest >= hold.getCurrentValue())
    {
        hold.setCurrentAndTargetValue(largest);
        samplesSinceHoldPeak = 0;
        heldFrom = peak + 1;
    }
    const size_t stillHeld = holdSamples > samplesSinceHoldPeak ? holdSamples - 1 - samplesSinceHoldPeak : 0;
    const size_t release = std::min(numSamples, heldFrom + stillHeld);
    samplesSinceHoldPeak = std::min(samplesSinceHoldPeak + (numSamples - heldFrom), holdSamples);
    if (release < numSamples)
    {
        double sumReleased = 0.0;
        for (size_t i = release; i < numSamples; ++i)
            sumReleased += v[i];
        const size_t released = numSamples - release;
        fall(hold, static_cast<float>(sumReleased / static_cast<double>(released)), released);
    }
}

void LevelMeter::fall(Follower& value, float target, size_t numSamples) noexcept
{
    if (numSamples == 0)
        return;
    if (value.getTargetValue() != target)
        value.setTargetValue(target);
    value.skip(static_cast<int>(numSamples));
}
