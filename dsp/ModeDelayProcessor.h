#pragma once

#include "dsp/BandpassFilter.h"
#include "dsp/DcBlocker.h"
#include "dsp/EngineParameters.h"
#include "dsp/StereoDelayLine.h"
#include "dsp/VoiceStorage.h"
#include "dsp/characters/CharacterUnits.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>

// One delay voice (mode A, B or C): band-pass, a stereo delay line of up to 4 s, the selected character inside
// the feedback loop, DC-blocked feedback, balance or ping-pong panning and the mode gain. Character and delay
// type changes crossfade over 0.02 s; the delay time glides multiplicatively.
class ModeDelayProcessor
{
public:
    ModeDelayProcessor() = default;

    ModeDelayProcessor(const ModeDelayProcessor&) = delete;
    ModeDelayProcessor& operator=(const ModeDelayProcessor&) = delete;

    // Sizes the delay line and the character units for this rate (allocates: never on the audio thread), prepares
    // the rest and starts clean.
    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    // Audio thread: takes over the delay line and the character units of storage (made for its rate off the audio
    // thread), prepares the rest for that rate and starts clean; storage then holds what the voice had. Allocates
    // nothing.
    void adopt(VoiceStorage& storage) noexcept;
    // How often prepare or adopt has run.
    uint32_t getPreparationCount() const noexcept { return preparations; }
    void reset();
    void setParameters(const ModeParameters& parameters);

    // Reads channels 0 and 1 of input and adds the voice's output into channels 0 and 1 of output.
    void process(const juce::dsp::AudioBlock<float>& input, juce::dsp::AudioBlock<float>& output);

    // Any thread (the editor): the band-pass response and the mode gain last handed over (0 while silenced).
    const BandpassFilter& getBandpassFilter() const noexcept { return bandpass; }
    float getBandpassResponseValue(size_t index) const noexcept { return bandpass.getResponseValue(index); }
    float getGain() const noexcept { return storedGain.load(std::memory_order_relaxed); }

    // Audio thread only.
    const ModeParameters& getParameters() const noexcept { return parameters; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    // Everything but the line and the character units starts clean.
    void restart() noexcept;

    // The newly selected character's unit takes up what it would have heard from the line.
    void refillCharacter(uint8_t character);

    // The two ways through the voice: frame by frame while a character or delay-type crossfade runs, and runs of
    // frames stage by stage otherwise.
    static constexpr size_t maxRunFrames = 64;
    void processTransitionSample(float a, float b, float* out0, float* out1);
    size_t processSteadyRun(const float* in0, const float* in1, float* out0, float* out1, size_t available);
    size_t steadyRunLength(size_t available) const noexcept;
    void readRun(uint8_t type, uint8_t character, const float inputs[2][maxRunFrames], float frames[2][maxRunFrames],
                 size_t length) noexcept;
    void writeRun(uint8_t type, const float inputs[2][maxRunFrames], const float frames[2][maxRunFrames],
                  size_t length) noexcept;
    bool blockRun(bool crossed, const float frames[2][maxRunFrames], float* blocked, size_t length) noexcept;
    bool blockPreciseRun(bool crossed, const float frames[2][maxRunFrames], float* blocked, size_t length) noexcept;
    void writeFrames(uint8_t type, const float inputs[2][maxRunFrames], const float frames[2][maxRunFrames],
                     size_t length) noexcept;
    void panRun(uint8_t type, const float frames[2][maxRunFrames], float* __restrict out0, float* __restrict out1,
                size_t length) noexcept;
    void writeLoop(const float source[2], const float lineIn[2], float e) noexcept;
    void panFrame(uint8_t type, const float frame[2], float& left, float& right) noexcept;
    void panWith(uint8_t panType, float beta, const float frame[2], float& left, float& right) const noexcept;

    float readDelaySamples(float delaySeconds, uint8_t character) const noexcept;
    void updatePan(float ping, float pong) noexcept;

    using Linear = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    double sampleRate = 44100.0;
    ModeParameters parameters;
    bool initialised = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> delayTime{ 1.0f };
    float delayTimeRampSeconds = -1.0f;
    Linear gain;
    Linear feedback;
    Linear balance;
    Linear pingPan;
    Linear pongPan;
    BandpassFilter bandpass;
    StereoDelayLine delayLine;
    float maxReadDelay = 4.0f * 44100.0f;
    DcBlocker::Coefficients dcCoefficients;
    DcBlocker dcBlockers[2];
    bool dcChecksCanWait = true;

    CharacterUnits characters;

    uint8_t oldCharacter = CharacterType::tube;
    float characterFade = 1.0f;
    float characterFadeStep = 1.0f;
    uint8_t oldDelayType = DelayType::simple;
    float delayTypeFade = 1.0f;
    float delayTypeFadeStep = 1.0f;

    // Gains of the two ping-pong pans, recomputed only when a pan moves.
    float pannedPing = 2.0f, pannedPong = 2.0f;
    float pingCos = 0.0f, pingSin = 0.0f, pongCos = 0.0f, pongSin = 0.0f;

    std::atomic<float> storedGain{ 1.0f };
    uint32_t preparations = 0;
};
