/*
 * Runs a phase vocoder one sample at a time. Each call writes the input into a ring and reads one
 * normalised sample from an overlap-add output ring. At every interval boundary it runs that
 * interval's whole schedule at once: analyse a windowed frame per channel (and, when needed, the
 * frame one interval back), store the spectra in the spectral state's bin records, run the
 * spectral steps, copy the rebuilt spectra back, then overlap-add each inverse transform into the
 * output ring. The output is divided by a running sum of window products, which resetBuffers
 * pre-fills and accumulateWindowSum grows once per frame. Above the engine, processFrame smooths
 * the parameters, turns semitones into ratios and blends the shifted output with input delayed by
 * the latency, using an equal-power gain pair.
 */
#include "dsp/pitch/PitchShifter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A frame whose squared samples, summed over the channels, fall below this counts as silent in
// process.
constexpr float silenceEnergy = 1e-15f;
// Floor added to every window sum, so readOutput never divides by zero where no frame has
// contributed.
constexpr float emptyWindowSum = 1e-30f;

// Modified Bessel function of the first kind, order 0, as its power series: terms are summed while above 1e-4.
double besselI0(double x)
{
    double sum = 0.0;
    double term = 1.0;
    const double half = x / 2.0;
    // Each term is the previous one times ((x/2)/k)², so term k is (x/2)^(2k)/(k!)². For x = 0 the
    // first term 1 is added and the next is 0, giving 1.
    for (int k = 1; term > 1e-4; ++k)
    {
        sum += term;
        const double factor = half / k;
        term *= factor * factor;
    }
    return sum;
}

// Kaiser window of the given length; an even length starts at t = -1 and peaks at length / 2.
void kaiserWindow(std::vector<double>& window, double beta)
{
    const size_t length = window.size();
    const double denominator = besselI0(beta);
    for (size_t n = 0; n < length; ++n)
    {
        // For length 4, h is 0, 2, 4, 6 and t is -1, -0.5, 0, 0.5. Length 3 gives t = -2/3, 0,
        // 2/3, symmetric about the middle sample.
        const double h = length % 2 == 1 ? 2.0 * n + 1.0 : 2.0 * n;
        const double t = h / static_cast<double>(length) - 1.0;
        // Dividing by I0(beta) makes the sample at t = 0 exactly 1, and the max with 0 keeps the
        // root real at t = -1.
        window[n] = besselI0(beta * std::sqrt(std::max(0.0, 1.0 - t * t))) / denominator;
    }
}

// Starts at the middle and moves only to a strictly larger value, so the middle wins a tie with
// the maximum; otherwise the first index of the maximum is returned. An empty window gives 0.
size_t peakIndex(const std::vector<float>& window)
{
    size_t peak = window.size() / 2;
    for (size_t n = 0; n < window.size(); ++n)
        if (window[n] > window[peak])
            peak = n;
    return peak;
}

// Walks k = first .. last-1 over a ring whose index for k is (start + k) mod length (start < length, at most one
// wrap), as contiguous spans: body(kBegin, kEnd, ring index of kBegin).
template <typename Body>
void forRingSpans(size_t first, size_t last, size_t start, size_t length, Body body)
{
    // Example: length 8, start 6 and k = 0..4 give body(0, 2, 6) and then body(2, 5, 0).
    const size_t wrap = length - start; // the first k whose index wraps
    if (first < wrap)
        body(first, std::min(last, wrap), start + first);
    if (last > wrap)
    {
        const size_t from = std::max(first, wrap);
        body(from, last, start + from - length);
    }
}

// The FFT size for a frame of blockSize samples: four times a product of a power of two and 1, 3 or 5, at
// least a quarter of the frame.
size_t fftSizeFor(size_t blockSize)
{
    // quarter is blockSize/4 rounded up. Example: blockSize 2205 gives quarter 552; d grows to 16,
    // then to 128 (8 × 128 ≥ 552); q = 5 and the size is 2560.
    const size_t quarter = (((blockSize + 1) >> 1) + 1) >> 1;
    size_t d = 1;
    while (d < quarter && d < 16)
        d *= 2;
    while (8 * d < quarter)
        d *= 2;
    size_t q = (quarter + d - 1) / d;
    // The second loop ends with 8 × d ≥ quarter, so q is at most 8. Seven is the only value with a
    // factor other than 2, 3 and 5, so it is raised to 8.
    if (q == 7)
        q = 8;
    return 4 * d * std::max<size_t>(q, 1);
}
} // namespace

PitchShifter::PitchShifter() : PitchShifter(std::random_device{}()) {}

// NaN compares unequal to every value, so the first processFrame always computes both ratios.
PitchShifter::PitchShifter(uint32_t seed)
    : random(seed), lastSemitones(std::numeric_limits<float>::quiet_NaN()),
      lastFormant(std::numeric_limits<float>::quiet_NaN())
{
}

//==============================================================================
void PitchShifter::prepare(double sampleRate, int numChannels)
{
    // Rounds seconds to the nearest sample count, at least 1: at 48 kHz the block is 2400 samples
    // and the interval 600.
    const auto toSamples = [sampleRate](float seconds)
    { return std::max(1, static_cast<int>(std::nearbyint(sampleRate * static_cast<double>(seconds)))); };
    configure(numChannels < 2 ? 1 : numChannels, toSamples(0.05f), toSamples(0.0125f));

    // Ramps run floor(0.02 × rate) steps, 960 at 48 kHz; the reset that follows snaps each
    // smoother to its target.
    const int rampSteps = static_cast<int>(std::floor(0.02 * sampleRate));
    semitonesSmoother.reset(rampSteps);
    formantSmoother.reset(rampSteps);
    mixSmoother.reset(rampSteps);
    reset();
}

void PitchShifter::configure(int channels, int newBlockSize, int intervalSamples)
{
    channelCount = static_cast<size_t>(std::clamp(channels, 1, 2));
    blockSize = static_cast<size_t>(std::max(newBlockSize, 1));
    interval = static_cast<size_t>(std::max(intervalSamples, 1));
    fftSize = fftSizeFor(blockSize);
    binCount = fftSize / 2;
    // Long enough for analyse to reach one block behind the write position plus one more interval
    // for the previous frame.
    inputRingLength = blockSize + interval + 1;

    fft.setSize(fftSize);
    inputRing.assign(channelCount * inputRingLength, 0.0f);
    outputRing.assign(channelCount * blockSize, 0.0f);
    windowSum.assign(blockSize, emptyWindowSum);
    analysisWindow.assign(blockSize, 0.0f);
    synthesisWindow.assign(blockSize, 0.0f);
    timeBuffer.assign(fftSize, 0.0f);
    spectrum.assign(channelCount * binCount, Complex{});
    // Must run before resetBuffers, which sums the window products and uses the peaks set here.
    designWindow();
    fillHopRotation();
    resetBuffers(0.1f);
    spectral.setSize(channelCount, binCount, binCount / phaseGroups + 1);

    // -1 makes the next processed sample start an interval.
    sampleCounter = -1;
    totalSteps = 0;
    completedSteps = 0;
}

void PitchShifter::reset()
{
    // Sizes, windows and transform stay; only buffers, scheduler state, bin records and smoothers
    // return to their start.
    resetBuffers(0.1f);
    lastFramePosition = -1;
    spectral.clearBinRecords();
    silentSamples = 0;
    spectral.averageWeightedBin = 0.0f;
    spectral.averagePeakEnergy = 0.0f;
    sampleCounter = -1;
    totalSteps = 0;
    completedSteps = 0;
    extraAnalysis = false;
    analysePreviousFrame = false;
    pitchProcessing = false;
    formantProcessing = false;
    lastSemitones = std::numeric_limits<float>::quiet_NaN();
    lastFormant = std::numeric_limits<float>::quiet_NaN();
    // Snapping to the target drops any ramp in progress, so the next frames use the targets
    // directly.
    semitonesSmoother.setCurrentAndTargetValue(semitonesSmoother.getTargetValue());
    formantSmoother.setCurrentAndTargetValue(formantSmoother.getTargetValue());
    mixSmoother.setCurrentAndTargetValue(mixSmoother.getTargetValue());
}

void PitchShifter::setParameters(float semitones, float formantSemitones, float mix)
{
    semitonesSmoother.setTargetValue(std::clamp(semitones, -12.0f, 12.0f));
    formantSmoother.setTargetValue(std::clamp(formantSemitones, -12.0f, 12.0f));
    mixSmoother.setTargetValue(std::clamp(mix, 0.0f, 1.0f));
}

int PitchShifter::getLatency() const
{
    // analysisWindow is a copy of synthesisWindow, so both peaks match and this equals blockSize.
    return static_cast<int>(blockSize - analysisPeak + synthesisPeak);
}

float PitchShifter::readDelayedInput(int channel, size_t delay) const
{
    // inputWrite < length and 0 < delay <= length, so one wrap at most.
    const size_t back = inputWrite + inputRingLength - delay;
    // Example: length 10, inputWrite 3 and delay 5 give back 8, so index 8. Delay 1 reads the
    // sample written by the latest call.
    const size_t index = back >= inputRingLength ? back - inputRingLength : back;
    return inputRing[static_cast<size_t>(channel) * inputRingLength + index];
}

//==============================================================================
void PitchShifter::processBlock(juce::dsp::AudioBlock<float>& block)
{
    // Channels beyond two are left untouched. With zero channels each sample still advances the
    // smoothers through processFrame.
    const int channels = static_cast<int>(std::min<size_t>(block.getNumChannels(), 2));
    float* samples[2] = {};
    for (int ch = 0; ch < channels; ++ch)
        samples[ch] = block.getChannelPointer(static_cast<size_t>(ch));
    float frame[2] = {};
    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
            frame[ch] = samples[ch][i];
        processFrame(frame, channels);
        for (int ch = 0; ch < channels; ++ch)
            samples[ch][i] = frame[ch];
    }
}

void PitchShifter::processFrame(float* frame, int numChannels)
{
    // The smoothers advance once per call even when numChannels is 0, so ramps keep time with the
    // sample count.
    const float semitones = semitonesSmoother.getNextValue();
    const float formant = formantSmoother.getNextValue();
    const float mix = mixSmoother.getNextValue();

    if (semitones != lastSemitones)
    {
        // Example: 12 semitones give 2, -12 give 0.5, and 7 give about 1.498. pow runs only when
        // the smoothed value moves.
        pitchRatio = static_cast<float>(std::pow(2.0, static_cast<double>(semitones / 12.0f)));
        lastSemitones = semitones;
    }
    if (formant != lastFormant)
    {
        formantRatio = static_cast<float>(std::pow(2.0, static_cast<double>(formant / 12.0f)));
        inverseFormantRatio = 1.0f / formantRatio;
        lastFormant = formant;
    }

    if (numChannels <= 0)
        return;
    const size_t used = std::min(channelCount, static_cast<size_t>(numChannels));
    // A mono frame feeds its one sample to both engine inputs, so a two-channel engine never reads
    // an unset value.
    float input[2] = { frame[0], used > 1 ? frame[1] : frame[0] };
    float output[2] = {};

    // The unshifted share leaves at the same delay as the shifted one.
    float unshifted[2] = {};
    // Read before process writes this frame into the ring; reading afterwards would shorten the
    // unshifted delay by one sample.
    for (size_t ch = 0; ch < used; ++ch)
        unshifted[ch] = readDelayedInput(static_cast<int>(ch), static_cast<size_t>(getLatency()));

    process(input, output);

    // t is a smoothstep of the larger shift over 0.3 semitones. No shift gives only the unshifted
    // signal, and 0.3 or more lets mix act fully. Example: 0.15 semitones with mix 1 gives t =
    // 0.5, theta = π/4 and both gains about 0.707. Cosine and sine keep the squared gains summing
    // to 1.
    const float t = std::clamp(std::max(std::abs(formant), std::abs(semitones)) / 0.3f, 0.0f, 1.0f);
    const float theta = t * t * (3.0f - 2.0f * t) * mix * juce::MathConstants<float>::halfPi;
    if (theta != mixAngle)
    {
        mixAngle = theta;
        dryGain = std::cos(theta);
        wetGain = std::sin(theta);
    }
    for (size_t ch = 0; ch < used; ++ch)
        frame[ch] = dryGain * unshifted[ch] + wetGain * output[ch];
}

//==============================================================================
void PitchShifter::process(const float* input, float* output)
{
    // The sum runs over the engine's channelCount, so input must hold that many samples.
    float energy = 0.0f;
    for (size_t ch = 0; ch < channelCount; ++ch)
        energy += input[ch] * input[ch];

    if (energy < silenceEnergy)
    {
        // After 2 × blockSize consecutive silent samples, input passes straight through. The ring
        // still takes it, so history is there when sound returns, while the output ring and
        // scheduler stand still.
        if (silentSamples >= 2 * blockSize)
        {
            if (active)
                enterSilentPassthrough();
            for (size_t ch = 0; ch < channelCount; ++ch)
                output[ch] = input[ch];
            writeInput(input);
            return;
        }
        ++silentSamples;
    }
    else
    {
        // Any loud sample clears the count. After passthrough, sampleCounter -1 makes this sample
        // start an interval.
        active = true;
        silentSamples = 0;
    }

    if (sampleCounter < 0 || sampleCounter >= static_cast<int64_t>(interval))
    {
        startInterval();
        // Every step of the interval runs inside this one sample.
        while (completedSteps < totalSteps)
            runIntervalStep(completedSteps++);
    }
    ++sampleCounter;

    readOutput(output);
    writeInput(input);
    // Counts down from 0 after each interval start, so at the next start its negation is the hop
    // actually taken, normally interval.
    --lastFramePosition;
}

void PitchShifter::enterSilentPassthrough()
{
    active = false;
    sampleCounter = -1;
    totalSteps = 0;
    completedSteps = 0;
    extraAnalysis = false;
    pitchProcessing = false;
    formantProcessing = false;
    stretch = 0.0f;
    spectral.clearBinRecords();
}

void PitchShifter::startInterval()
{
    sampleCounter = 0;
    completedSteps = 0;
    const int64_t hop = -static_cast<int64_t>(lastFramePosition);
    lastFramePosition = 0;
    // A refill, or a hop more than one sample off the interval, makes the schedule analyse the
    // frame one interval back and store it as the previous spectrum.
    extraAnalysis = analysePreviousFrame || std::abs(hop - static_cast<int64_t>(interval)) > 1;
    analysePreviousFrame = false;
    pitchProcessing = pitchRatio != 1.0f;
    formantProcessing = formantRatio != 1.0f;
    // Example: a regular hop of 600 gives stretch 1. A hop of 0 or less is taken as 1 sample.
    stretch = static_cast<float>(interval) / static_cast<float>(std::max<int64_t>(hop, 1));
    // Stereo without extra analysis: 2 analyses, 1 keep, the spectral steps, 1 copy and 2
    // syntheses. Extra analysis adds 3 steps in front.
    totalSteps =
        (extraAnalysis ? channelCount + 1 : 0) + (channelCount + 1) + getSpectralStepCount() + 1 + channelCount;
}

void PitchShifter::keepSpectrum(Complex PitchSpectralState::BinRecord::*field)
{
    // The analysed spectra of all channels go into one field of the bin records.
    for (size_t ch = 0; ch < channelCount; ++ch)
        for (size_t j = 0; j < binCount; ++j)
            spectral.bin(ch, j).*field = spectrum[ch * binCount + j];
}

void PitchShifter::runIntervalStep(uint64_t step)
{
    const size_t c = channelCount;
    if (extraAnalysis)
    {
        // For stereo with extra analysis, steps 0 and 1 analyse the frame one interval back, 2
        // keeps it as previous, 3 and 4 analyse the current frame and 5 keeps it as input. Each
        // stage subtracts its count, so the next test starts from 0.
        if (step < c)
            return analyse(step, interval);
        if (step == c)
            return keepSpectrum(&PitchSpectralState::BinRecord::previous);
        step -= c + 1;
    }

    if (step < c)
        return analyse(step, 0);
    if (step == c)
        return keepSpectrum(&PitchSpectralState::BinRecord::input);
    step -= c + 1;

    const size_t spectralSteps = getSpectralStepCount();
    if (step < spectralSteps)
        return processSpectrum(step);
    step -= spectralSteps;

    if (step == 0)
    {
        // The copy step puts the rebuilt bins back into spectrum, which synthesise then transforms
        // in place of the analysed ones.
        for (size_t ch = 0; ch < c; ++ch)
            for (size_t j = 0; j < binCount; ++j)
                spectrum[ch * binCount + j] = spectral.bin(ch, j).output;
        return;
    }
    step -= 1;

    if (step < c)
        synthesise(step);
}

//==============================================================================
void PitchShifter::designWindow()
{
    const double b = static_cast<double>(blockSize);
    const double ratio = b / static_cast<double>(interval);
    // Example: block 2400 and interval 600 give ratio 4, adjusted 8/49 + 4 ≈ 4.16 and beta ≈ 5.74.
    // Ratio 1 gives exactly 2, so beta is 0 and the window is flat; the clamp keeps the root real.
    const double adjusted = 8.0 / ((ratio + 3.0) * (ratio + 3.0)) + ratio + std::max(0.0, 3.0 - ratio) / 4.0;
    const double clamped = std::max(adjusted, 2.0);
    const double beta = juce::MathConstants<double>::pi * std::sqrt(clamped * clamped / 4.0 - 1.0);

    auto& window = windowDesign;
    window.assign(blockSize, 0.0);
    kaiserWindow(window, beta);

    // Scale each residue class of the interval so that the squared windows of overlapping frames sum to 1.
    for (size_t r = 0; r < interval && r < blockSize; ++r)
    {
        double sum = 0.0;
        for (size_t n = r; n < blockSize; n += interval)
            sum += window[n] * window[n];
        const double norm = std::sqrt(sum);
        for (size_t n = r; n < blockSize; n += interval)
            window[n] = norm > 0.0 ? window[n] / norm : 0.0;
    }

    for (size_t n = 0; n < blockSize; ++n)
        synthesisWindow[n] = static_cast<float>(window[n]);
    // Both windows are identical, so each overlapping product is the square normalised above.
    analysisWindow = synthesisWindow;
    analysisPeak = peakIndex(analysisWindow);
    synthesisPeak = peakIndex(synthesisWindow);
}

void PitchShifter::resetBuffers(float scale)
{
    inputWrite = blockSize;
    outputPosition = 0;
    std::fill(inputRing.begin(), inputRing.end(), 0.0f);
    std::fill(outputRing.begin(), outputRing.end(), 0.0f);
    std::fill(spectrum.begin(), spectrum.end(), Complex{});
    std::fill(windowSum.begin(), windowSum.end(), 0.0f);

    // Pre-fill the sums as if earlier frames had overlapped, so that the first frames are not over-amplified.
    accumulateWindowSum();
    // Walking downward, each position adds the already-summed position one interval later. It ends
    // up holding the frame's products at every later multiple of the interval, as earlier
    // overlapping frames would have left them.
    for (auto i = static_cast<int64_t>(blockSize) - static_cast<int64_t>(interval) - 1; i >= 0; --i)
        windowSum[static_cast<size_t>(i)] += windowSum[static_cast<size_t>(i) + interval];
    for (auto& sum : windowSum)
        sum = scale * sum + emptyWindowSum;

    // Clearing one interval ahead moves outputPosition to interval, where the next read begins.
    advanceOutput(interval);
}

void PitchShifter::accumulateWindowSum()
{
    // d is the synthesis peak's lead over the analysis peak, 0 while the windows match. k runs
    // where both k and k - d fall inside the block, and the products land at ring positions from
    // outputPosition on.
    const auto d = static_cast<int64_t>(synthesisPeak) - static_cast<int64_t>(analysisPeak);
    const auto b = static_cast<int64_t>(blockSize);
    const auto n = static_cast<float>(fftSize);
    const auto first = static_cast<size_t>(std::max<int64_t>(d, 0));
    const auto last = static_cast<size_t>(std::min(d + b, b));
    if (first >= last)
        return;
    const float* synthesis = synthesisWindow.data();
    const float* analysis = analysisWindow.data() + (first - static_cast<size_t>(d)); // entry k - d at k - first
    float* sum = windowSum.data();
    forRingSpans(first, last, outputPosition, blockSize,
                 [&](size_t from, size_t to, size_t index)
                 {
                     for (size_t k = from; k < to; ++k, ++index)
                         sum[index] += synthesis[k] * analysis[k - first] * n;
                 });
}

void PitchShifter::advanceOutput(size_t samples)
{
    for (size_t i = 0; i < samples; ++i)
    {
        const size_t position = (outputPosition + i) % blockSize;
        for (size_t ch = 0; ch < channelCount; ++ch)
            outputRing[ch * blockSize + position] = 0.0f;
        // A cleared slot restarts at the floor, so the next frame's products sum from it.
        windowSum[position] = emptyWindowSum;
    }
    outputPosition = (outputPosition + samples) % blockSize;
}

void PitchShifter::readOutput(float* output)
{
    const float sum = windowSum[outputPosition];
    for (size_t ch = 0; ch < channelCount; ++ch)
    {
        float& sample = outputRing[ch * blockSize + outputPosition];
        output[ch] = sample / sum;
        // Emptied after reading, so later frames overlap-add into a clean slot.
        sample = 0.0f;
    }
    windowSum[outputPosition] = emptyWindowSum;
    outputPosition = outputPosition + 1 == blockSize ? 0 : outputPosition + 1;
}

void PitchShifter::writeInput(const float* input)
{
    for (size_t ch = 0; ch < channelCount; ++ch)
        writeInputRing(ch, input[ch]);
    inputWrite = inputWrite + 1 == inputRingLength ? 0 : inputWrite + 1;
}

void PitchShifter::writeInputRing(size_t channel, float sample)
{
    inputRing[channel * inputRingLength + inputWrite] = sample;
}

void PitchShifter::analyse(size_t channel, size_t offset)
{
    const size_t length = inputRingLength;
    // start is the ring index of the frame's oldest sample, blockSize + offset calls back. Adding
    // 2 × length keeps the unsigned difference from going below 0.
    const size_t start = (inputWrite + 2 * length - blockSize - offset) % length;
    const size_t p = analysisPeak;
    const float* ring = inputRing.data() + channel * length;
    const float* window = analysisWindow.data();
    float* time = timeBuffer.data();

    // Rotate the frame so that the window peak lands on index 0; the wrapped part is negated because the
    // half-bin transform treats the frame as repeating with alternating sign.
    std::fill(time + (blockSize - p), time + (fftSize - p), 0.0f);
    // Example: fftSize 2560, blockSize 2400 and p 1200 put frame samples 1200..2399 in
    // time[0..1199], zeros in time[1200..1359], and negated samples 0..1199 in time[1360..2559].
    float* wrapped = time + (fftSize - p);
    forRingSpans(0, p, start, length,
                 [&](size_t from, size_t to, size_t index)
                 {
                     for (size_t k = from; k < to; ++k, ++index)
                         wrapped[k] = -(window[k] * ring[index]);
                 });
    forRingSpans(p, blockSize, start, length,
                 [&](size_t from, size_t to, size_t index)
                 {
                     for (size_t k = from; k < to; ++k, ++index)
                         time[k - p] = window[k] * ring[index];
                 });
    fft.forward(time, spectrum.data() + channel * binCount);
}

void PitchShifter::synthesise(size_t channel)
{
    // Runs once per frame, on channel 0, at the same outputPosition this frame's samples are added
    // at, so sums and samples line up.
    if (channel == 0)
        accumulateWindowSum();

    float* time = timeBuffer.data();
    fft.inverse(spectrum.data() + channel * binCount, time);
    const size_t p = synthesisPeak;
    const float* window = synthesisWindow.data();
    float* ring = outputRing.data() + channel * blockSize;
    // Undoes analyse's layout: the buffer's end holds the first p frame samples negated, and the
    // zero-padded middle is dropped.
    const float* wrapped = time + (fftSize - p);
    forRingSpans(0, p, outputPosition, blockSize,
                 [&](size_t from, size_t to, size_t index)
                 {
                     for (size_t k = from; k < to; ++k, ++index)
                         ring[index] += window[k] * -wrapped[k];
                 });
    forRingSpans(p, blockSize, outputPosition, blockSize,
                 [&](size_t from, size_t to, size_t index)
                 {
                     for (size_t k = from; k < to; ++k, ++index)
                         ring[index] += window[k] * time[k - p];
                 });
}
