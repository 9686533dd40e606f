#pragma once

#include "dsp/pitch/PitchSpectralState.h"
#include "dsp/pitch/SteppedFft.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <random>
#include <vector>

// The pitch-shift character: a phase-vocoder that transposes the signal by up to an octave either way, moves its
// formants independently and mixes the result with the unshifted signal. It keeps a ring of recent input,
// analyses one windowed frame per channel every interval, rebuilds each spectrum at the new pitch, and
// overlap-adds the synthesised frames into an output ring normalised by the accumulated window products.
//
// The shifted signal comes out one block (getLatency() samples) late. The unshifted share is taken from the
// input ring at the same delay, so every share of the character's output is aligned and a caller that reads its
// source getLatency() samples early hears every setting at the intended time.
class PitchShifter
{
public:
    using Complex = std::complex<float>;

    // Seeds the phase randomisation from the operating system's random device.
    PitchShifter();
    // Fixed seed, for reproducible output.
    explicit PitchShifter(uint32_t seed);

    //==========================================================================
    // The character as a voice uses it.

    // Configures for the rate (a block of 0.05 s, an interval of 0.0125 s), sets 0.02 s parameter ramps and
    // resets. channels below 2 gives a mono shifter. Allocates only when the sizes grow beyond every earlier
    // configuration, so preparing for the highest rate first makes later preparations allocation-free.
    void prepare(double sampleRate, int numChannels);
    void reset();
    // Targets: semitones and formant in -12..12 semitones, mix in 0..1 (clamped here).
    void setParameters(float semitones, float formantSemitones, float mix);
    // On being selected: the input ring takes the history that the character would have heard while another one
    // played (frameAt(k, frame) gives the stereo frame of k frames ago); everything else starts clean. The unshifted
    // share, which leaves getLatency() samples late, then goes on from that history at once instead of after a
    // gap of silence as long as the latency.
    template <typename FrameAt>
    void refill(FrameAt frameAt) noexcept
    {
        reset();
        for (size_t k = 1; k < inputRingLength; ++k)
        {
            float frame[2];
            frameAt(static_cast<int>(k), frame);
            const size_t index = inputWrite >= k ? inputWrite - k : inputWrite + inputRingLength - k;
            for (size_t ch = 0; ch < channelCount; ++ch)
                inputRing[ch * inputRingLength + index] = frame[ch];
        }
        // The ring now holds the frame one interval back as well: the first interval analyses it as the previous
        // frame, one regular hop before the current one.
        lastFramePosition = -static_cast<int32_t>(interval);
        analysePreviousFrame = true;
    }
    // Processes every sample of the block in place.
    void processBlock(juce::dsp::AudioBlock<float>& block);
    // Processes one frame of numChannels samples in place.
    void processFrame(float* frame, int numChannels);

    // Delay of the shifted signal, in samples (the block size).
    int getLatency() const;

    //==========================================================================
    // The engine underneath.

    // channels 1 or 2; blockSize is the frame and window length; intervalSamples the hop between frames.
    void configure(int channels, int blockSize, int intervalSamples);
    // One sample per channel through the engine (input and output hold getChannelCount() samples).
    void process(const float* input, float* output);

    int getChannelCount() const { return static_cast<int>(channelCount); }
    size_t getBlockSize() const { return blockSize; }
    size_t getInterval() const { return interval; }
    size_t getFftSize() const { return fftSize; }
    size_t getBinCount() const { return binCount; }
    size_t getAnalysisPeakIndex() const { return analysisPeak; }
    size_t getSynthesisPeakIndex() const { return synthesisPeak; }
    const std::vector<float>& getSynthesisWindow() const { return synthesisWindow; }
    float getPitchRatio() const { return pitchRatio; }
    float getFormantRatio() const { return formantRatio; }
    bool isActive() const { return active; }
    // Samples processed since the current interval started (-1 when the next sample starts one).
    int64_t getIntervalPosition() const { return sampleCounter; }

    // The sample of the input ring written `delay` calls ago (0 < delay <= block + interval).
    float readDelayedInput(int channel, size_t delay) const;

    //==========================================================================
    // Spectral processing, one interval's worth; public so that each step can be exercised on its own.

    struct IntervalSettings
    {
        float pitchRatio = 1.0f;
        float formantRatio = 1.0f;
        float stretch = 1.0f;
    };

    // Sets the ratios and stretch (and the two processing flags that follow from the ratios) for the spectral
    // steps without running an interval.
    void setIntervalSettings(const IntervalSettings& settings);
    size_t getSpectralStepCount() const;
    void processSpectrum(size_t step);
    void computeEnergy(size_t step);
    void detectPeaks();
    void buildBinMap();
    void processFormants(size_t step);
    float estimateFundamental();

    PitchSpectralState& getSpectralState() { return spectral; }
    const PitchSpectralState& getSpectralState() const { return spectral; }

private:
    // The phase rebuild runs as this many steps of consecutive bins.
    static constexpr size_t phaseGroups = 8;

    void designWindow();
    void resetBuffers(float scale);
    void accumulateWindowSum();
    void advanceOutput(size_t samples);
    void readOutput(float* output);
    void writeInput(const float* input);
    void writeInputRing(size_t channel, float sample);
    void startInterval();
    void runIntervalStep(uint64_t step);
    void keepSpectrum(Complex PitchSpectralState::BinRecord::*field);
    void analyse(size_t channel, size_t offset);
    void synthesise(size_t channel);
    void enterSilentPassthrough();

    void fillHopRotation();
    void rotateHop(size_t channel);
    void buildIdentityMap();
    void mapChannel(size_t channel);
    void reconstructPhases(size_t group);
    // The offset of one neighbour term of the phase rebuild for h, the stretch but at least 0.5: h itself, or a
    // random draw between 4 - h and h when h is above 2.
    float drawOffset(float h);

    // Configuration.
    size_t channelCount = 2;
    size_t blockSize = 0;
    size_t interval = 0;
    size_t fftSize = 0;
    size_t binCount = 0;
    size_t inputRingLength = 0;

    // Buffers.
    std::vector<float> inputRing; // channel-major, inputRingLength per channel
    size_t inputWrite = 0;
    std::vector<float> outputRing; // channel-major, blockSize per channel
    size_t outputPosition = 0;
    std::vector<float> windowSum;
    std::vector<float> analysisWindow;
    std::vector<float> synthesisWindow;
    std::vector<double> windowDesign; // working copy while the windows are designed
    size_t analysisPeak = 0;
    size_t synthesisPeak = 0;
    std::vector<float> timeBuffer;
    std::vector<Complex> spectrum;    // channel-major, binCount per channel
    std::vector<Complex> hopRotation; // per bin, the turn of its centre frequency over one interval
    SteppedFft fft;
    PitchSpectralState spectral;

    // Scheduler.
    int64_t sampleCounter = -1;
    uint64_t totalSteps = 0;
    uint64_t completedSteps = 0;
    bool extraAnalysis = false;
    bool analysePreviousFrame = false; // set by refill for the first interval
    bool pitchProcessing = false;
    bool formantProcessing = false;
    float stretch = 0.0f;
    int32_t lastFramePosition = -1;
    uint64_t silentSamples = 0;
    bool active = true;

    // Parameters.
    float pitchRatio = 1.0f;
    float formantRatio = 1.0f;
    float inverseFormantRatio = 1.0f;

    std::mt19937 random;

    // Voice-facing values.
    float lastSemitones;
    float lastFormant;
    float mixAngle = 0.0f; // the unshifted and shifted shares' gains are its cosine and sine
    float dryGain = 1.0f;
    float wetGain = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> semitonesSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> formantSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoother;
};
