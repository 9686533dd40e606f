#pragma once

#include "dsp/FourLanes.h"
#include "dsp/ProcessorFeatures.h"
#include "dsp/StereoLanes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if TESSEL_STEREO_LANES_SSE && defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
// Not for Windows builds, whose compiler does not keep eight-lane values on the stack aligned.
#define TESSEL_DELAY_LINE_AVX 1
#endif

// A stereo delay line read with third-order Lagrange interpolation; both channels of a frame sit next to each
// other. Reads come before the write of the frame: a delay of k reads the frame written k frames ago, so
// delays must be at least 2 (the interpolation spans the samples from k - 1 to k + 2).
class StereoDelayLine
{
public:
    // Holds delays up to maxDelaySamples. The storage only grows: a smaller size later keeps it.
    void setMaximumDelayInSamples(int maxDelaySamples)
    {
        size = std::max(4, maxDelaySamples + 4);
        frames.resize(static_cast<size_t>(2 * size));
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return size - 4; }

    void reset() noexcept
    {
        std::fill(frames.begin(), frames.end(), 0.0f);
        writeIndex = 0;
    }

    float read(int channel, float delay) const noexcept
    {
        const Tap tap = locate(delay, 0);
        return interpolate(tap, channel);
    }

    // Both channels at a delay, as seen a number of frames later than now (negative: earlier). A reader that runs
    // ahead of the writes it is waiting for gets what it would get after them, as long as the taps stay older
    // than those writes: delay - 1 > frames ahead.
    void readFrame(float delay, int framesAhead, float out[2]) const noexcept
    {
        const Tap tap = locate(delay, framesAhead);
        out[0] = interpolate(tap, 0);
        out[1] = interpolate(tap, 1);
    }

    // A run of frames at one delay that does not move: frame j is what readFrame(delay, j, ...) gives. The taps and
    // their weights are found once for the run, and both channels are interpolated side by side.
    void readRun(float delay, size_t numFrames, float* __restrict left, float* __restrict right) const noexcept
    {
        const Tap tap = locate(delay, 0);
        const Weights w = weights(tap.fraction);
        const auto c1 = StereoLanes::both(w.c1);
        const auto c2 = StereoLanes::both(w.c2);
        const auto c3 = StereoLanes::both(w.c3);
        const auto c4 = StereoLanes::both(w.c4);
        const auto fraction = StereoLanes::both(tap.fraction);
        const float* data = frames.data();
        int index = tap.index;
        size_t j = 0;

        // Four frames at a time where their taps do not wrap round: the same tap of two frames next to each other in
        // time are four floats next to each other in the line (the later frame first).
        using fourLanes::Lanes;
        const Lanes w1 = fourLanes::all(w.c1), w2 = fourLanes::all(w.c2), w3 = fourLanes::all(w.c3);
        const Lanes w4 = fourLanes::all(w.c4), f = fourLanes::all(tap.fraction);
        const auto pair = [&](const float* at)
        {
            return fourLanes::load(at) * w1
                   + f * (fourLanes::load(at + 2) * w2 + fourLanes::load(at + 4) * w3 + fourLanes::load(at + 6) * w4);
        };
#if TESSEL_DELAY_LINE_AVX
        if (processorHasAvx)
            j = readFoursWide(data, index, size, numFrames, w, tap.fraction, left, right);
#endif
        for (; j + 4 <= numFrames && index >= 3 && index + 3 < size; j += 4, index -= 4)
        {
            const Lanes later = pair(data + 2 * (index - 1));  // frames j + 1 and j
            const Lanes latest = pair(data + 2 * (index - 3)); // frames j + 3 and j + 2
            fourLanes::store(left + j, __builtin_shuffle(later, latest, fourLanes::Mask{ 2, 0, 6, 4 }));
            fourLanes::store(right + j, __builtin_shuffle(later, latest, fourLanes::Mask{ 3, 1, 7, 5 }));
        }
        if (index < 0)
            index += size;

        for (; j < numFrames; ++j)
        {
            StereoLanes value1, value2, value3, value4;
            if (index + 3 < size)
            {
                const float* at = data + 2 * index;
                value1 = StereoLanes::load(at);
                value2 = StereoLanes::load(at + 2);
                value3 = StereoLanes::load(at + 4);
                value4 = StereoLanes::load(at + 6);
            }
            else
            {
                value1 = StereoLanes::load(data + 2 * index);
                value2 = StereoLanes::load(data + 2 * next(index));
                value3 = StereoLanes::load(data + 2 * next(next(index)));
                value4 = StereoLanes::load(data + 2 * next(next(next(index))));
            }
            const auto y = value1 * c1 + fraction * (value2 * c2 + value3 * c3 + value4 * c4);
            left[j] = y.first();
            right[j] = y.second();
            index = index == 0 ? size - 1 : index - 1;
        }
    }

    void write(float left, float right) noexcept
    {
        frames[static_cast<size_t>(2 * writeIndex)] = left;
        frames[static_cast<size_t>(2 * writeIndex + 1)] = right;
        writeIndex = writeIndex == 0 ? size - 1 : writeIndex - 1;
    }

    void write(StereoLanes frame) noexcept
    {
        frame.store(frames.data() + 2 * writeIndex);
        writeIndex = writeIndex == 0 ? size - 1 : writeIndex - 1;
    }

    // Frames in time order, both channels of each next to each other: the same as write on each frame in turn. The
    // line holds its frames backwards in time, so each stretch up to the start of the storage is stored two frames at
    // a time in reverse.
    void writeFrames(const float* interleaved, size_t numFrames) noexcept
    {
        float* data = frames.data();
        while (numFrames > 0)
        {
            const size_t count = std::min(numFrames, static_cast<size_t>(writeIndex) + 1);
            float* lowest = data + 2 * (static_cast<size_t>(writeIndex) + 1 - count); // the stretch's last frame
            size_t k = 0;
            for (; k + 2 <= count; k += 2)
            {
                const auto two = fourLanes::load(interleaved + 2 * k);
                fourLanes::store(lowest + 2 * (count - 2 - k), __builtin_shuffle(two, fourLanes::Mask{ 2, 3, 0, 1 }));
            }
            if (k < count)
            {
                lowest[0] = interleaved[2 * k];
                lowest[1] = interleaved[2 * k + 1];
            }
            writeIndex -= static_cast<int>(count);
            if (writeIndex < 0)
                writeIndex += size;
            interleaved += 2 * count;
            numFrames -= count;
        }
    }

    // The same as writeFrames on numFrames frames of zeros.
    void writeSilence(size_t numFrames) noexcept
    {
        float* data = frames.data();
        while (numFrames > 0)
        {
            const size_t count = std::min(numFrames, static_cast<size_t>(writeIndex) + 1);
            std::fill(data + 2 * (static_cast<size_t>(writeIndex) + 1 - count), data + 2 * (writeIndex + 1), 0.0f);
            writeIndex -= static_cast<int>(count);
            if (writeIndex < 0)
                writeIndex += size;
            numFrames -= count;
        }
    }

    // Where the next write goes; a writer can go back there and write the same frames again.
    int getWritePosition() const noexcept
    {
        return writeIndex;
    }
    void rewindTo(int position) noexcept
    {
        writeIndex = position;
    }

private:
    struct Tap
    {
        int index;
        float fraction;
    };

    struct Weights
    {
        float c1, c2, c3, c4;
    };

    Tap locate(float delay, int framesAhead) const noexcept
    {
        delay = std::clamp(delay, 0.0f, static_cast<float>(size - 4));
        int whole = static_cast<int>(delay); // the delay is not negative here, so this is its floor
        float fraction = delay - static_cast<float>(whole);
        if (whole >= 1)
        {
            fraction += 1.0f;
            --whole;
        }
        int index = writeIndex + whole - framesAhead;
        if (index >= size)
            index -= size;
        else if (index < 0)
            index += size;
        return { index, fraction };
    }

#if TESSEL_DELAY_LINE_AVX
    // readRun's runs of four frames with eight lanes (AVX, chosen at run time): one register holds the four frames
    // (the latest first) and each lane does the operations of the four-lane form in the same order. Returns the
    // frames done; index moves back by as many.
    __attribute__((target("avx"))) static size_t readFoursWide(const float* data, int& index, int size,
                                                               size_t numFrames, Weights w, float fraction,
                                                               float* __restrict left, float* __restrict right) noexcept
    {
        const __m256 w1 = _mm256_set1_ps(w.c1), w2 = _mm256_set1_ps(w.c2), w3 = _mm256_set1_ps(w.c3);
        const __m256 w4 = _mm256_set1_ps(w.c4), f = _mm256_set1_ps(fraction);
        size_t j = 0;
        for (; j + 4 <= numFrames && index >= 3 && index + 3 < size; j += 4, index -= 4)
        {
            const float* at = data + 2 * (index - 3); // frames j + 3, j + 2, j + 1 and j
            const __m256 y =
                _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(at), w1),
                              _mm256_mul_ps(f, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(at + 2), w2),
                                                                           _mm256_mul_ps(_mm256_loadu_ps(at + 4), w3)),
                                                             _mm256_mul_ps(_mm256_loadu_ps(at + 6), w4))));
            const __m128 latest = _mm256_castps256_ps128(y);  // frames j + 3 and j + 2
            const __m128 later = _mm256_extractf128_ps(y, 1); // frames j + 1 and j
            _mm_storeu_ps(left + j, _mm_shuffle_ps(later, latest, _MM_SHUFFLE(0, 2, 0, 2)));
            _mm_storeu_ps(right + j, _mm_shuffle_ps(later, latest, _MM_SHUFFLE(1, 3, 1, 3)));
        }
        return j;
    }
#endif

    static Weights weights(float fraction) noexcept
    {
        const float d1 = fraction - 1.0f;
        const float d2 = fraction - 2.0f;
        const float d3 = fraction - 3.0f;
        return { -d1 * d2 * d3 / 6.0f, d2 * d3 * 0.5f, -d1 * d3 * 0.5f, d1 * d2 / 6.0f };
    }

    float interpolate(Tap tap, int channel) const noexcept
    {
        const float fraction = tap.fraction;
        const float value1 = sampleAt(tap.index, channel);
        const float value2 = sampleAt(next(tap.index), channel);
        const float value3 = sampleAt(next(next(tap.index)), channel);
        const float value4 = sampleAt(next(next(next(tap.index))), channel);

        const Weights w = weights(fraction);
        return value1 * w.c1 + fraction * (value2 * w.c2 + value3 * w.c3 + value4 * w.c4);
    }

    int next(int index) const noexcept
    {
        return index + 1 == size ? 0 : index + 1;
    }
    float sampleAt(int index, int channel) const noexcept
    {
        return frames[static_cast<size_t>(2 * index + channel)];
    }

    std::vector<float> frames;
    int size = 4;
    int writeIndex = 0;
};
