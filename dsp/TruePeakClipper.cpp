#include "dsp/TruePeakClipper.h"

#include "dsp/FourLanes.h"
#include "dsp/SampleChecks.h"

#include <algorithm>
#include <cmath>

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

void TruePeakClipper::processPiece(float* samples, size_t n) noexcept
{
    using namespace fourLanes;
    // The samples as the estimator and the input delay hold them: clipped[k] is the clipped input of sample k - 3
    // of the piece (the first three from before it), delayed[k] the input of sample k - 2, peaks[k] the estimate at
    // sample k - 2. Everything is finite here, so the lanes' comparisons give what the per-sample code gives.
    constexpr size_t room = pieceSamples + 2 * fourLanes::count;
    float clipped[room], delayed[room], peaks[room], gains[room];
    const float* held = estimator.getHistory();
    std::copy(held + 1, held + 4, clipped);
    size_t c = 0;
    for (const Lanes low = all(clipRange.getStart()), high = all(clipRange.getEnd()); c + count <= n; c += count)
        store(clipped + 3 + c, clamped(load(samples + c), low, high));
    for (; c < n; ++c)
        clipped[c + 3] = clip(samples[c]);
    delayed[0] = inputDelay[inputDelayIndex];
    delayed[1] = inputDelay[inputDelayIndex ^ 1];
    std::copy(samples, samples + n, delayed + 2);
    peaks[0] = recentPeaks[0];
    peaks[1] = recentPeaks[1];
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

    const bool ramping = enable.isSmoothing();
    if (ramping)
        for (size_t i = 0; i < n; ++i)
            gains[i] = enable.getNextValue();
    const float steadyGain = enable.getTargetValue();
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
