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

    // At and below this magnitude (-300 dBFS, far below what any converter resolves: a 24-bit step is -144 dBFS) a
    // sample counts as silence for the voice's rest (see canRest).
    static constexpr float quietLevel = 1.0e-15f;
    // Whether the last block found the voice at rest (see canRest) and skipped its work.
    bool isResting() const noexcept { return resting; }
    // On by default: a silenced voice skips its pan and gain, a resting one all its work. Off, the voice does all its
    // work on every block (for comparing against).
    void setSkipsInaudibleWork(bool skips) noexcept { skipsInaudibleWork = skips; }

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

    // At rest the voice hears silence and has nothing left to play: its input and everything it made (the band-pass
    // output, the character's output, the DC blockers' state and so the line's input) have stayed at or below
    // quietLevel for long enough that every tap it reads lies among those quiet frames, and for 0.1 s more, in which
    // the character, given no more than that, has settled; no ramp or crossfade runs and the sound's parameters have
    // not changed since. Rest then skips the voice's work for the block and writes zeros into the line in place of
    // what the loop would have written there, leaving the filters' and the character's states where they stand
    // (at or below quietLevel). What the voice would still have given, and what it then loses, lies below quietLevel
    // times the mode's gains; once the voice hears more than silence it works again from where it stopped.
    bool canRest(const float* in0, const float* in1, size_t numSamples) const noexcept;
    void rest(size_t numSamples) noexcept;
    bool blockersQuiet() const noexcept;
    // Counts the frames in a row in which everything the voice made was quiet; a louder frame starts again.
    void countQuietFrames(bool quiet, size_t length) noexcept { quietFrames = quiet ? quietFrames + length : 0; }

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

    // Frames in a row in which the band-pass output, the character's output and the DC blockers' state were quiet
    // and the sound's parameters did not change.
    uint64_t quietFrames = 0;
    bool resting = false;
    bool skipsInaudibleWork = true;

    std::atomic<float> storedGain{ 1.0f };
    uint32_t preparations = 0;
};
