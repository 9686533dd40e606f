// The spectral stage of PitchShifter: once per interval it turns the analysed input spectra into output spectra
// at the new pitch (peak-locked bin map, formant correction, phase rebuilt from the neighbouring outputs).

#include "dsp/pitch/PitchShifter.h"

#include "dsp/pitch/Float4.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// Linear interpolation of a per-bin value at bin `index` + `fraction`; bins outside 0..count-1 count as 0.
template <typename Value, typename Get>
inline Value interpolateBins(int64_t index, float fraction, size_t count, Get get)
{
    if (index >= 0 && index + 1 < static_cast<int64_t>(count))
    {
        const Value a = get(static_cast<size_t>(index));
        return a + (get(static_cast<size_t>(index) + 1) - a) * fraction;
    }
    const auto at = [&](int64_t i)
    { return i >= 0 && i < static_cast<int64_t>(count) ? get(static_cast<size_t>(i)) : Value{}; };
    const Value a = at(index);
    const Value b = at(index + 1);
    return a + (b - a) * fraction;
}

// floor(x) as an integer, without a library call in the inner loops.
inline int64_t floorToInt(float x)
{
    const auto i = static_cast<int64_t>(x);
    return static_cast<float>(i) > x ? i - 1 : i;
}

// Whether a fractional bin lies between two of the bins 0..last (last = count - 1 as a float), so that its
// interpolation needs no bounds; there its floor is its truncation.
inline bool isBetweenBins(float position, float last)
{
    return position >= 0.0f && position < last;
}

// Plain complex products (the library's operator also handles infinities, at a cost in this inner loop).
inline std::complex<float> multiply(std::complex<float> a, std::complex<float> b)
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

// a times the conjugate of b.
inline std::complex<float> multiplyConjugate(std::complex<float> a, std::complex<float> b)
{
    return { a.real() * b.real() + a.imag() * b.imag(), a.imag() * b.real() - a.real() * b.imag() };
}

float squaredMagnitude(std::complex<float> z)
{
    return z.real() * z.real() + z.imag() * z.imag();
}

// Runs state = next(state, value); value = state over values[0..count-1] (downward from the last one when
// `downward`), starting from `state`, and returns the final state: exactly what one pass in order gives. One
// pass is one long dependency chain; here the values are cut into segments that run side by side, each from a
// guess (its first value), and each segment after the first is then corrected from its start, with the true
// state from the segment before, until the corrected state equals the guessed run's state bit for bit (from
// there on both runs are the same). The recurrences here forget their start within a few dozen bins, so the
// corrections are short; any that does not settle simply runs to the segment's end. `original` receives a copy
// of the values for the corrections (count floats).
template <typename Next>
float runRecurrence(float* values, size_t count, bool downward, float state, float* original, Next next)
{
    constexpr size_t segments = 8;
    const auto at = [values, count, downward](size_t t) -> float& { return values[downward ? count - 1 - t : t]; };
    const size_t length = count / segments;
    if (length < 32)
    {
        for (size_t t = 0; t < count; ++t)
            at(t) = state = next(state, at(t));
        return state;
    }

    for (size_t t = 0; t < count; ++t)
        original[t] = at(t);

    float states[segments];
    states[0] = state;
    for (size_t g = 1; g < segments; ++g)
        states[g] = original[g * length];
    for (size_t t = 0; t < length; ++t)
    {
#pragma GCC unroll 8
        for (size_t g = 0; g < segments; ++g)
            at(g * length + t) = states[g] = next(states[g], original[g * length + t]);
    }
    state = states[segments - 1];
    for (size_t t = segments * length; t < count; ++t)
        at(t) = state = next(state, original[t]);

    const auto sameBits = [](float a, float b)
    {
        uint32_t x;
        uint32_t y;
        std::memcpy(&x, &a, sizeof(x));
        std::memcpy(&y, &b, sizeof(y));
        return x == y;
    };
    for (size_t g = 1; g < segments; ++g)
    {
        float corrected = at(g * length - 1);
        for (size_t t = g * length; t < count; ++t)
        {
            corrected = next(corrected, original[t]);
            if (sameBits(corrected, at(t)))
                break;
            at(t) = corrected;
        }
    }
    return at(count - 1);
}
} // namespace

void PitchShifter::setIntervalSettings(const IntervalSettings& settings)
{
    pitchRatio = settings.pitchRatio;
    formantRatio = settings.formantRatio;
    inverseFormantRatio = 1.0f / settings.formantRatio;
    stretch = settings.stretch;
    pitchProcessing = pitchRatio != 1.0f;
    formantProcessing = formantRatio != 1.0f;
}

size_t PitchShifter::getSpectralStepCount() const
{
    return 2 * channelCount + 10 + (pitchProcessing ? 4 : 0) + (formantProcessing ? 3 : 0);
}

void PitchShifter::processSpectrum(size_t step)
{
    const size_t c = channelCount;
    if (step < c)
        return rotateHop(step);
    step -= c;

    if (pitchProcessing)
    {
        if (step < 3)
            return computeEnergy(step);
        if (step == 3)
            return detectPeaks();
        step -= 4;
    }

    if (step == 0)
        return pitchProcessing ? buildBinMap() : buildIdentityMap();
    step -= 1;

    if (formantProcessing)
    {
        if (step < 3)
            return processFormants(step);
        step -= 3;
    }

    if (step < c)
        return mapChannel(step);
    step -= c;

    if (step < phaseGroups)
        return reconstructPhases(step);
    step -= phaseGroups;

    if (step == 0)
        for (auto& record : spectral.bins)
            record.previous = record.input;
}

// The phase that each bin's centre gains over one interval, as factors built by repeated multiplication.
void PitchShifter::fillHopRotation()
{
    const double angle = juce::MathConstants<double>::pi * static_cast<double>(interval) / static_cast<double>(fftSize);
    Complex factor(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
    const Complex advance(static_cast<float>(std::cos(2.0 * angle)), static_cast<float>(std::sin(2.0 * angle)));
    hopRotation.resize(binCount);
    for (auto& rotation : hopRotation)
    {
        rotation = factor;
        factor = multiply(factor, advance);
    }
}

// Advances the previous input and the previous output by the phase that each bin's centre gains over one
// interval.
void PitchShifter::rotateHop(size_t channel)
{
    auto* records = spectral.bins.data() + channel * binCount;
    const Complex* rotation = hopRotation.data();
    for (size_t j = 0; j < binCount; ++j)
    {
        auto& record = records[j];
        const Complex previous = record.previous;
        const Complex output = record.output;
        record.previous = multiply(previous, rotation[j]);
        record.output = multiply(output, rotation[j]);
    }
}

void PitchShifter::computeEnergy(size_t step)
{
    auto& s = spectral;
    if (step == 0)
    {
        std::fill(s.summedEnergy.begin(), s.summedEnergy.end(), 0.0f);
        for (size_t ch = 0; ch < channelCount; ++ch)
            for (size_t j = 0; j < binCount; ++j)
            {
                auto& record = s.bin(ch, j);
                record.energy = squaredMagnitude(record.input);
                s.summedEnergy[j] += record.energy;
            }
        s.smoothedEnergy = s.summedEnergy;
        s.smoothingState = 0.0f;
        return;
    }

    // Two-way one-pole smoothing across the bins.
    const float x = static_cast<float>(fftSize) / static_cast<float>(interval);
    const float a = 1.0f / (x / 2.0f + 1.0f);
    const auto smooth = [a](float state, float value) { return state + (value - state) * a; };
    float state = s.smoothingState;
    state = runRecurrence(s.smoothedEnergy.data(), binCount, true, state, s.recurrenceScratch.data(), smooth);
    state = runRecurrence(s.smoothedEnergy.data(), binCount, false, state, s.recurrenceScratch.data(), smooth);
    s.smoothingState = state;
}

// Each run of bins above the smoothed energy is one peak, at its energy-weighted centre; its output position
// is the same frequency times the pitch ratio. The walk is written without branches on the energies (a peak slot is written at every bin and kept only where a run
// ends), because runs over noise come and go too irregularly for branches to be guessed right.
void PitchShifter::detectPeaks()
{
    auto& s = spectral;
    const size_t capacity = s.peaks.size();
    size_t count = 0;
    double weighted = 0.0;
    double total = 0.0;
    bool inRun = false;
    // x, or 0 when `keep` is false, without a branch (and without leaving the vector registers).
    typedef double Double2 __attribute__((vector_size(16)));
    typedef int64_t Bits2 __attribute__((vector_size(16)));
    const auto keptIf = [](double x, bool keep)
    {
        const Bits2 mask = Bits2{} - static_cast<int64_t>(keep);
        return reinterpret_cast<Double2>(reinterpret_cast<Bits2>(Double2{ x, 0.0 }) & mask)[0];
    };
    const auto writePeak = [&]
    {
        const auto centre = static_cast<float>(weighted / total);
        s.peaks[std::min(count, capacity - 1)] = { centre, pitchRatio * (centre + 0.5f) - 0.5f };
    };
    for (size_t j = 0; j < binCount; ++j)
    {
        const float energy = s.summedEnergy[j];
        const bool above = energy > s.smoothedEnergy[j];
        const bool finish = inRun && !above;
        writePeak();
        count += static_cast<size_t>(finish && count < capacity);
        // Past the end of a run the sums are not used again; a new run starts them from 0.
        weighted = keptIf(weighted, inRun) + keptIf(static_cast<double>(j) * energy, above);
        total = keptIf(total, inRun) + keptIf(static_cast<double>(energy), above);
        inRun = above;
    }
    if (inRun)
    {
        writePeak();
        count += static_cast<size_t>(count < capacity);
    }
    s.peakCount = count;
}

void PitchShifter::buildIdentityMap()
{
    for (size_t ch = 0; ch < channelCount; ++ch)
        for (size_t j = 0; j < binCount; ++j)
        {
            auto& record = spectral.bin(ch, j);
            record.energy = squaredMagnitude(record.input);
        }
    for (size_t j = 0; j < binCount; ++j)
        spectral.binMap[j] = { static_cast<float>(j), 1.0f };
}

// Maps every output bin to a fractional input bin: each peak keeps its own offset, and between two peaks the
// offset moves along a smoothstep; the weight is the slope of the source with respect to the output bin.
void PitchShifter::buildBinMap()
{
    auto& s = spectral;
    auto& map = s.binMap;
    const auto k = static_cast<int64_t>(binCount);
    if (s.peakCount == 0)
    {
        for (size_t j = 0; j < binCount; ++j)
            map[j] = { static_cast<float>(j), 1.0f };
        return;
    }

    const auto& first = s.peaks[0];
    for (int64_t j = 0; j < std::min(static_cast<int64_t>(std::ceil(first.outputBin)), k); ++j)
        map[static_cast<size_t>(j)] = { static_cast<float>(j) + first.inputBin - first.outputBin, 1.0f };

    for (size_t n = 1; n < s.peakCount; ++n)
    {
        const auto& lower = s.peaks[n - 1];
        const auto& upper = s.peaks[n];
        const float span = upper.outputBin - lower.outputBin;
        const float offset = lower.inputBin - lower.outputBin;
        const float change = (upper.inputBin - upper.outputBin) - offset;
        const auto end = std::min(static_cast<int64_t>(std::ceil(upper.outputBin)), k);
        for (int64_t j = std::max<int64_t>(static_cast<int64_t>(std::ceil(lower.outputBin)), 0); j < end; ++j)
        {
            const float w = (static_cast<float>(j) - lower.outputBin) / span;
            map[static_cast<size_t>(j)] = { static_cast<float>(j) + offset + change * w * w * (3.0f - 2.0f * w),
                                            1.0f + 6.0f * w * (1.0f - w) * change / span };
        }
    }

    const auto& last = s.peaks[s.peakCount - 1];
    for (int64_t j = std::max<int64_t>(static_cast<int64_t>(last.outputBin), 0); j < k; ++j)
        map[static_cast<size_t>(j)] = { static_cast<float>(j) + last.inputBin - last.outputBin, 1.0f };
}

void PitchShifter::processFormants(size_t step)
{
    auto& s = spectral;
    auto& envelope = s.envelope;
    if (step == 0)
    {
        for (size_t j = 0; j < binCount; ++j)
        {
            float sum = 0.0f;
            for (size_t ch = 0; ch < channelCount; ++ch)
                sum += s.bin(ch, j).energy;
            envelope[j] = sum;
        }
        s.fundamentalBin = estimateFundamental();
        return;
    }

    if (step == 1)
    {
        // Decaying maxima bridge the gaps between harmonics, growing minima then take the overshoot off again.
        const float a = 1.0f - 1.0f / (s.fundamentalBin / 2.0f + 1.0f);
        float v = 0.0f;
        const auto sweep = [&](auto combine)
        {
            v = runRecurrence(envelope.data(), binCount, true, v, s.recurrenceScratch.data(), combine);
            v = runRecurrence(envelope.data(), binCount, false, v, s.recurrenceScratch.data(), combine);
        };
        const auto decayingMax = [a](float value, float level) { return std::max(value * a, level); };
        sweep(decayingMax);
        sweep(decayingMax);

        // With no fundamental yet, a is 0 and b infinite; 0 times infinity is undefined and then the level
        // stands, so these passes leave the envelope as it is.
        const float b = 1.0f / a;
        const auto growingMin = [b](float value, float level)
        {
            const float grown = value * b;
            return grown < level ? grown : level;
        };
        sweep(growingMin);
        sweep(growingMin);
        return;
    }

    // Move the envelope by the formant ratio; the divisions run four bins at a time.
    const auto n = static_cast<float>(fftSize);
    const auto k = static_cast<float>(binCount);
    const auto levelAt = [&](float p)
    {
        if (!(p >= 0.0f))
            return 0.0f;
        const float q = std::min(p, k);
        const auto i = static_cast<size_t>(q);
        return envelope[i] + (envelope[i + 1] - envelope[i]) * (q - static_cast<float>(i));
    };
    const auto apply = [&](size_t j, float gain)
    {
        for (size_t ch = 0; ch < channelCount; ++ch)
            s.bin(ch, j).energy *= gain;
    };
    size_t j = 0;
    for (; j + 4 <= binCount; j += 4)
    {
        const auto first = static_cast<float>(j);
        const Float4 bin{ first, static_cast<float>(j + 1), static_cast<float>(j + 2), static_cast<float>(j + 3) };
        const Float4 frequency = ((bin + 0.5f) / splat(n)) * splat(inverseFormantRatio);
        const Float4 p = splat(n) * frequency - 0.5f;
        const Float4 level{ levelAt(p[0]), levelAt(p[1]), levelAt(p[2]), levelAt(p[3]) };
        const Float4 gain = level / (load4(envelope.data() + j) + 1e-30f);
        for (size_t lane = 0; lane < 4; ++lane)
            apply(j + lane, gain[lane]);
    }
    for (; j < binCount; ++j)
    {
        const float frequency = ((static_cast<float>(j) + 0.5f) / n) * inverseFormantRatio;
        apply(j, levelAt(n * frequency - 0.5f) / (envelope[j] + 1e-30f));
    }
}

float PitchShifter::estimateFundamental()
{
    auto& s = spectral;
    const auto& envelope = s.envelope;
    size_t first = 0;
    size_t second = 0;
    size_t third = 0;
    const float* levels = envelope.data();
    for (size_t i = 1; i + 1 < binCount; ++i)
    {
        // The three are kept in falling order, so only a maximum above the third can enter; runs of four bins
        // without one are passed over at once.
        while (i + 5 < binCount)
        {
            const Float4 level = load4(levels + i);
            const auto candidate =
                (load4(levels + i - 1) <= level) & (load4(levels + i + 1) < level) & (level > splat(levels[third]));
            if ((candidate[0] | candidate[1] | candidate[2] | candidate[3]) != 0)
                break;
            i += 4;
        }
        if (i + 1 >= binCount)
            break;

        const float level = envelope[i];
        if (!(envelope[i - 1] <= level && envelope[i + 1] < level))
            continue;
        if (level > envelope[first])
        {
            third = second;
            second = first;
            first = i;
        }
        else if (level > envelope[second])
        {
            third = second;
            second = i;
        }
        else if (level > envelope[third])
            third = i;
    }

    // When the strongest maxima are a harmonic spacing apart, the spacing is the better guess.
    const float e = envelope[first];
    const auto foldToSpacing = [&first](size_t other)
    {
        const auto f = static_cast<int64_t>(first);
        const int64_t d = std::abs(static_cast<int64_t>(other) - f);
        if (f / 8 < d && d < 7 * f / 8)
            first = static_cast<size_t>(f % d);
    };
    if (envelope[second] > 0.1f * e)
    {
        foldToSpacing(second);
        if (envelope[third] > 0.01f * e)
            foldToSpacing(third);
    }

    s.averagePeakEnergy += (e - s.averagePeakEnergy) * 0.25f;
    s.averageWeightedBin += (static_cast<float>(first) * e - s.averageWeightedBin) * 0.25f;
    return s.averageWeightedBin / (s.averagePeakEnergy + 1e-30f);
}

// Moves each channel's spectrum through the bin map and advances its output phase by the source's phase change
// since the previous frame.
void PitchShifter::mapChannel(size_t channel)
{
    auto& s = spectral;
    const size_t count = binCount;
    auto* records = s.bins.data() + channel * count;
    auto* mappedRow = s.mappedValues.data() + channel * count;
    const auto* map = s.binMap.data();
    // The new outputs' numerators and denominators, divided four bins at a time afterwards.
    float* numeratorRe = s.mappingScratch.data();
    float* numeratorIm = numeratorRe + count;
    float* denominator = numeratorIm + count;
    const auto lastBin = static_cast<float>(count - 1);
    for (size_t j = 0; j < count; ++j)
    {
        const float source = map[j].source;
        const float weight = map[j].weight;
        auto& mapped = mappedRow[j];
        const float previousEnergy = mapped.energy;

        float energy;
        Complex value;
        Complex previous;
        if (isBetweenBins(source, lastBin))
        {
            const auto i = static_cast<size_t>(static_cast<int64_t>(source));
            const float a = source - static_cast<float>(i);
            const auto& x = records[i];
            const auto& y = records[i + 1];
            energy = x.energy + (y.energy - x.energy) * a;
            value = { x.input.real() + (y.input.real() - x.input.real()) * a,
                      x.input.imag() + (y.input.imag() - x.input.imag()) * a };
            previous = { x.previous.real() + (y.previous.real() - x.previous.real()) * a,
                         x.previous.imag() + (y.previous.imag() - x.previous.imag()) * a };
        }
        else
        {
            const int64_t i = floorToInt(source);
            const float a = source - static_cast<float>(i);
            energy = interpolateBins<float>(i, a, count, [records](size_t b) { return records[b].energy; });
            value = interpolateBins<Complex>(i, a, count, [records](size_t b) { return records[b].input; });
            previous = interpolateBins<Complex>(i, a, count, [records](size_t b) { return records[b].previous; });
        }
        mapped.energy = energy * std::max(weight, 0.0f);
        mapped.value = value;

        const Complex numerator = multiply(records[j].output, multiplyConjugate(value, previous));
        numeratorRe[j] = numerator.real();
        numeratorIm[j] = numerator.imag();
        denominator[j] = std::max(mapped.energy, previousEnergy) + 1e-15f;
    }

    size_t j = 0;
    for (; j + 4 <= count; j += 4)
    {
        const Float4 d = load4(denominator + j);
        const Float4 re = load4(numeratorRe + j) / d;
        const Float4 im = load4(numeratorIm + j) / d;
        for (size_t lane = 0; lane < 4; ++lane)
            records[j + lane].output = { re[lane], im[lane] };
    }
    for (; j < count; ++j)
        records[j].output = { numeratorRe[j] / denominator[j], numeratorIm[j] / denominator[j] };
}

float PitchShifter::drawOffset(float h)
{
    if (h <= 2.0f)
        return h;
    const float u = static_cast<float>(random() >> 8) * 5.9604644775390625e-8f; // 2^-24
    return (4.0f - h) + u * (2.0f * h - 4.0f);
}

namespace
{
// A row of bin records' inputs interpolated at a fractional bin.
inline std::complex<float> inputAt(const PitchSpectralState::BinRecord* row, size_t count, float position)
{
    if (isBetweenBins(position, static_cast<float>(count - 1)))
    {
        const auto i = static_cast<size_t>(static_cast<int64_t>(position));
        const float a = position - static_cast<float>(i);
        const std::complex<float> x = row[i].input;
        const std::complex<float> y = row[i + 1].input;
        return { x.real() + (y.real() - x.real()) * a, x.imag() + (y.imag() - x.imag()) * a };
    }
    const int64_t i = floorToInt(position);
    const float a = position - static_cast<float>(i);
    return interpolateBins<std::complex<float>>(i, a, count, [row](size_t b) { return row[b].input; });
}

// z scaled to the given energy; a z too small to carry a phase is replaced by the fallback.
inline std::complex<float> scaledToEnergy(std::complex<float> z, std::complex<float> fallback, float energy)
{
    float norm = squaredMagnitude(z);
    if (norm <= 1e-15f)
    {
        z = fallback;
        norm = squaredMagnitude(fallback) + 1e-15f;
    }
    const float gain = std::sqrt(energy / norm);
    return { z.real() * gain, z.imag() * gain };
}
} // namespace

// Rebuilds the phase of each output bin from its already rebuilt lower neighbours and its not yet rebuilt upper
// ones, each turned by the source's phase relation to the input a stretch away; the magnitude follows the
// mapped energy. The other channels keep their phase difference to the loudest one.
//
// Everything that does not depend on this group's new outputs (the loudest channel, the factors for the lower
// neighbours, the terms of the upper ones, drawing the offsets in bin order) is gathered apart from the chain
// that carries each bin's new output to the next.
void PitchShifter::reconstructPhases(size_t group)
{
    auto& s = spectral;
    const size_t begin = binCount * group / phaseGroups;
    const size_t end = binCount * (group + 1) / phaseGroups;
    const auto reach = static_cast<size_t>(std::round(static_cast<double>(fftSize) / static_cast<double>(interval)));
    const auto farScale = static_cast<float>(reach);
    const float h = std::max(0.5f, stretch);
    const size_t k = binCount;
    const auto row = [&](size_t channel) { return s.bins.data() + channel * k; };
    const auto* map = s.binMap.data();
    auto* terms = s.phaseTerms.data(); // bin j at j - begin

    const auto gather = [&](size_t j) __attribute__((always_inline))
    {
        size_t loudest = 0;
        for (size_t ch = 1; ch < channelCount; ++ch)
            if (s.mapped(ch, j).energy > s.mapped(loudest, j).energy)
                loudest = ch;

        const auto* records = row(loudest);
        const auto* mapped = s.mappedValues.data() + loudest * k;
        const Complex value = mapped[j].value;
        const float source = map[j].source;
        auto& t = terms[j - begin];
        t.loudest = loudest;
        if (j >= 1)
        {
            const float offset = drawOffset(h);
            t.lower = multiplyConjugate(value, inputAt(records, k, source - offset));
            if (j >= reach)
                t.lowerFar = multiplyConjugate(value, inputAt(records, k, source - farScale * offset));
        }
        if (j + 2 <= k)
        {
            const float offset = drawOffset(h);
            t.upper = multiply(records[j + 1].output,
                               multiplyConjugate(inputAt(records, k, map[j + 1].source - offset), mapped[j + 1].value));
            if (j + reach < k)
                t.upperFar = multiply(records[j + reach].output,
                                      multiplyConjugate(inputAt(records, k, map[j + reach].source - farScale * offset),
                                                        mapped[j + reach].value));
        }
    };

    // Each bin's new output in the channel that is loudest at the next bin is that bin's lower neighbour; it
    // stays at hand rather than going through memory on this chain, and the chain waits for the quieter
    // channel's output only where the loudest channel changes.
    const bool stereo = channelCount > 1;
    Complex lowerOutput;
    const auto chain = [&](size_t j)
    {
        const auto& t = terms[j - begin];
        const size_t loudest = t.loudest;
        auto* records = row(loudest);
        Complex sum;
        if (j >= 1)
        {
            sum = multiply(lowerOutput, t.lower);
            if (j >= reach)
                sum += multiply(records[j - reach].output, t.lowerFar);
        }
        if (j + 2 <= k)
        {
            sum += t.upper;
            if (j + reach < k)
                sum += t.upperFar;
        }

        const auto& loudestMapped = s.mapped(loudest, j);
        const Complex loudestOutput = scaledToEnergy(sum, loudestMapped.value, loudestMapped.energy);
        records[j].output = loudestOutput;
        lowerOutput = loudestOutput;
        if (!stereo)
            return;
        const size_t quieter = 1 - loudest;
        const auto& other = s.mapped(quieter, j);
        const Complex otherOutput = scaledToEnergy(
            multiply(loudestOutput, multiplyConjugate(other.value, loudestMapped.value)), other.value, other.energy);
        row(quieter)[j].output = otherOutput;
        if (j + 1 < end && terms[j + 1 - begin].loudest != loudest)
            lowerOutput = otherOutput;
    };

    // The next bin's terms are gathered alongside each bin's chain step, so the two overlap; they read only
    // outputs above the bins rebuilt so far.
    if (begin < end)
    {
        gather(begin);
        if (begin >= 1)
            lowerOutput = row(terms[0].loudest)[begin - 1].output;
    }
    for (size_t j = begin; j < end; ++j)
    {
        if (j + 1 < end)
            gather(j + 1);
        chain(j);
    }
}
