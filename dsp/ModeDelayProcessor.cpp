#include "dsp/ModeDelayProcessor.h"

#include "dsp/DoublePair.h"
#include "dsp/FourLanes.h"
#include "dsp/SampleChecks.h"
#include "dsp/StereoLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace
{
constexpr float quarterPi = 0.7853982f;

// Delay times stay positive and finite so that the multiplicative glide is defined.
float safeDelaySeconds(float seconds)
{
    return isFiniteSample(seconds) ? std::clamp(seconds, 1.0e-6f, 4.0f) : 0.375f;
}

void feedbackSource(uint8_t delayType, const float frame[2], float source[2])
{
    const bool crossed = delayType == DelayType::pingPong;
    source[0] = crossed ? frame[1] : frame[0];
    source[1] = crossed ? frame[0] : frame[1];
}

void lineInput(uint8_t delayType, float a, float b, float input[2])
{
    if (delayType == DelayType::pingPong)
    {
        input[0] = (a + b) * 0.5f;
        input[1] = 0.0f;
    }
    else
    {
        input[0] = a;
        input[1] = b;
    }
}

// With feedback above 1 the repeats grow; the line holds them at +18 dBFS, far above full scale, so the loop
// can ring on without ever overflowing.
constexpr float lineCeiling = 7.943282f;

float lineSample(float x)
{
    return std::clamp(finiteOrZero(x), -lineCeiling, lineCeiling);
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether the band-pass, the delay type, the character and its values stay as they were; the values that the voice's
// own smoothers follow are left out (whether those glide is asked of the smoothers).
bool sameSound(const ModeParameters& a, const ModeParameters& b)
{
    static_assert(sizeof(CharacterValues) == 31 * sizeof(float), "the character values are floats without gaps");
    return sameBits(a.frequency, b.frequency) && sameBits(a.q, b.q) && a.slope == b.slope && a.delayType == b.delayType
           && a.character == b.character
           && std::memcmp(&a.characterValues, &b.characterValues, sizeof(CharacterValues)) == 0;
}

bool quiet(const float* samples, size_t n)
{
    return std::all_of(samples, samples + n, [](float x) { return std::abs(x) <= ModeDelayProcessor::quietLevel; });
}

bool quiet(double x)
{
    return std::abs(x) <= static_cast<double>(ModeDelayProcessor::quietLevel);
}

// The longest ramp of a band-pass filter or a character unit is 0.05 s: twice that of quiet frames after the sound's
// parameters last changed, the selected unit's ramps and crossfades have ended (each unit's ramps run while it works).
constexpr double settleSeconds = 0.1;

void blend(float into[2], const float old[2], float position)
{
    into[0] = (1.0f - position) * old[0] + position * into[0];
    into[1] = (1.0f - position) * old[1] + position * into[1];
}
} // namespace

void ModeDelayProcessor::prepare(double newSampleRate, int maxBlockSamples, int numChannels)
{
    VoiceStorage storage;
    storage.prepare(newSampleRate, maxBlockSamples, numChannels);
    adopt(storage);
}

void ModeDelayProcessor::adopt(VoiceStorage& storage) noexcept
{
    static_assert(
        std::is_nothrow_move_constructible_v<StereoDelayLine> && std::is_nothrow_move_assignable_v<StereoDelayLine>);
    std::swap(delayLine, storage.delayLine);
    characters.swap(storage.characters);

    ++preparations;
    sampleRate = storage.sampleRate;
    maxReadDelay = static_cast<float>(VoiceStorage::longestReadSamples(sampleRate));

    bandpass.prepare(sampleRate);

    dcCoefficients = DcBlocker::makeCoefficients(sampleRate);
    // A value that is not a number stays in the blockers' state for good only while these coefficients are
    // numbers and not zero (always, at any usable rate).
    const auto& c = dcCoefficients;
    dcChecksCanWait = isFiniteSample(c.b0) && isFiniteSample(c.b1) && isFiniteSample(c.b2) && isFiniteSample(c.a1)
                      && isFiniteSample(c.a2) && c.b0 != 0.0f && c.a1 != 0.0f && c.a2 != 0.0f;

    const auto steps = [this](double seconds) { return static_cast<int>(std::floor(sampleRate * seconds)); };
    delayTime.reset(steps(1.0e-6));
    gain.reset(steps(0.01));
    feedback.reset(steps(0.02));
    balance.reset(steps(0.01));
    pingPan.reset(steps(0.01));
    pongPan.reset(steps(0.01));

    // The line and the units came clean from their preparation.
    restart();
}

void ModeDelayProcessor::reset()
{
    delayLine.reset();
    characters.reset();
    restart();
}

void ModeDelayProcessor::restart() noexcept
{
    bandpass.reset();
    for (auto& blocker : dcBlockers)
        blocker.reset();
    characterFade = 1.0f;
    delayTypeFade = 1.0f;
    initialised = false;
    delayTimeRampSeconds = -1.0f;
    quietFrames = 0;
    resting = false;
}

void ModeDelayProcessor::setParameters(const ModeParameters& p)
{
    const float targetDelay = safeDelaySeconds(p.delayTime);
    const float targetGain = finiteOrZero(p.gain);
    const float targetFeedback = finiteOrZero(p.feedback);
    const float targetBalance = finiteOrZero(p.balance);
    const float targetPing = finiteOrZero(p.pingPan);
    const float targetPong = finiteOrZero(p.pongPan);
    const float fadeStep = 1.0f / std::max(0.02f * static_cast<float>(sampleRate), 1.0f);

    if (!initialised || !sameSound(p, parameters))
        quietFrames = 0;

    if (initialised)
    {
        if (p.character != parameters.character)
        {
            // A unit that comes back into use starts clean instead of playing what it held when it was last
            // selected, unless it is still sounding as the old side of a running crossfade. The delay-line
            // characters are not cleared but refilled with what they would have heard (refillCharacter).
            if (!(characterFade < 1.0f && p.character == oldCharacter))
                refillCharacter(p.character);
            oldCharacter = parameters.character;
            characterFade = 0.0f;
            characterFadeStep = fadeStep;
        }
        if (p.delayType != parameters.delayType)
        {
            oldDelayType = parameters.delayType;
            delayTypeFade = 0.0f;
            delayTypeFadeStep = fadeStep;
        }
    }
    else
    {
        delayTime.setCurrentAndTargetValue(targetDelay);
        gain.setCurrentAndTargetValue(targetGain);
        feedback.setCurrentAndTargetValue(targetFeedback);
        balance.setCurrentAndTargetValue(targetBalance);
        pingPan.setCurrentAndTargetValue(targetPing);
        pongPan.setCurrentAndTargetValue(targetPong);
        oldCharacter = p.character;
        oldDelayType = p.delayType;
        initialised = true;
    }

    // The tube's delay glide is shorter; a new ramp length starts from where the glide stands.
    const float ramp = p.character == CharacterType::tube ? 0.05f : 0.1f;
    if (std::abs(ramp - delayTimeRampSeconds) > 1.0e-7f)
    {
        const float now = delayTime.getCurrentValue();
        delayTime.reset(static_cast<int>(std::floor(std::max(1.0e-6, static_cast<double>(ramp)) * sampleRate)));
        delayTime.setCurrentAndTargetValue(now);
        delayTimeRampSeconds = ramp;
    }

    delayTime.setTargetValue(targetDelay);
    gain.setTargetValue(targetGain);
    feedback.setTargetValue(targetFeedback);
    balance.setTargetValue(targetBalance);
    pingPan.setTargetValue(targetPing);
    pongPan.setTargetValue(targetPong);

    bandpass.setParameters(p.frequency, p.q, p.slope);
    characters.setParameters(p);

    parameters = p;
    storedGain.store(p.gain, std::memory_order_relaxed);
}

float ModeDelayProcessor::readDelaySamples(float delaySeconds, uint8_t character) const noexcept
{
    // Reads come before the write of the same sample, so a delay below 2 samples would reach the oldest
    // end of the line (4 s ago) through the interpolation.
    const float samples =
        static_cast<float>(sampleRate) * delaySeconds - static_cast<float>(characters.latency(character));
    return isFiniteSample(samples) ? std::clamp(samples, 2.0f, maxReadDelay) : 2.0f;
}

void ModeDelayProcessor::updatePan(float ping, float pong) noexcept
{
    if (ping != pannedPing)
    {
        const float angle = (ping + 1.0f) * quarterPi;
        pingCos = std::cos(angle);
        pingSin = std::sin(angle);
        pannedPing = ping;
    }
    if (pong != pannedPong)
    {
        const float angle = (pong + 1.0f) * quarterPi;
        pongCos = std::cos(angle);
        pongSin = std::sin(angle);
        pannedPong = pong;
    }
}

void ModeDelayProcessor::process(const juce::dsp::AudioBlock<float>& input, juce::dsp::AudioBlock<float>& output)
{
    if (input.getNumChannels() == 0 || output.getNumChannels() == 0)
        return;

    const size_t numSamples = std::min(input.getNumSamples(), output.getNumSamples());
    const float* in0 = input.getChannelPointer(0);
    const float* in1 = input.getNumChannels() > 1 ? input.getChannelPointer(1) : in0;
    float* out0 = output.getChannelPointer(0);
    float* out1 = output.getNumChannels() > 1 ? output.getChannelPointer(1) : nullptr;

    resting = skipsInaudibleWork && canRest(in0, in1, numSamples);
    if (resting)
    {
        rest(numSamples);
        return;
    }

    size_t i = 0;
    while (i < numSamples)
    {
        if (characterFade < 1.0f || delayTypeFade < 1.0f)
        {
            processTransitionSample(in0[i], in1[i], out0 + i, out1 != nullptr ? out1 + i : nullptr);
            ++i;
        }
        else
            i += processSteadyRun(in0 + i, in1 + i, out0 + i, out1 != nullptr ? out1 + i : nullptr, numSamples - i);
    }
}

bool ModeDelayProcessor::canRest(const float* in0, const float* in1, size_t numSamples) const noexcept
{
    // While the voice plays, the count of quiet frames stands at 0 and this is all that is asked.
    const auto settle = static_cast<uint64_t>(std::ceil(settleSeconds * sampleRate));
    if (quietFrames < settle)
        return false;
    const uint8_t character = parameters.character;
    if (!characters.restsInSilence(character) || characterFade < 1.0f || delayTypeFade < 1.0f)
        return false;
    if (delayTime.isSmoothing() || gain.isSmoothing() || feedback.isSmoothing() || balance.isSmoothing()
        || pingPan.isSmoothing() || pongPan.isSmoothing())
        return false;
    if (!blockersQuiet())
        return false;

    // Every tap that the block reads lies among the quiet frames (the newest of them written in the block itself),
    // and the character has heard no more than quiet frames from them for long enough to have settled.
    const auto reach =
        parameters.delayType == DelayType::none
            ? uint64_t{ 0 }
            : static_cast<uint64_t>(readDelaySamples(delayTime.getTargetValue(), character)) + uint64_t{ 3 };
    if (quietFrames < reach + settle)
        return false;
    return quiet(in0, numSamples) && quiet(in1, numSamples);
}

void ModeDelayProcessor::rest(size_t numSamples) noexcept
{
    delayLine.writeSilence(numSamples);
    countQuietFrames(true, numSamples);
}

bool ModeDelayProcessor::blockersQuiet() const noexcept
{
    for (const auto& blocker : dcBlockers)
        if (!quiet(blocker.getState1()) || !quiet(blocker.getState2()) || !quiet(blocker.getPreciseState1())
            || !quiet(blocker.getPreciseState2()))
            return false;
    return true;
}

size_t ModeDelayProcessor::steadyRunLength(size_t available) const noexcept
{
    size_t length = std::min(available, maxRunFrames);
    if (parameters.delayType == DelayType::none)
        return length;

    // The delay glides between where it stands and its target; with a margin for the glide's rounding, no frame
    // of the run reads closer than this.
    const float shortestSeconds = 0.99f * std::min(delayTime.getCurrentValue(), delayTime.getTargetValue());
    const auto shortest = static_cast<size_t>(readDelaySamples(shortestSeconds, parameters.character));
    // Frame j of a run reads ahead of j writes; its taps reach down to floor(delay) - 1 frames.
    return std::max<size_t>(1, std::min(length, shortest - 1));
}

size_t ModeDelayProcessor::processSteadyRun(const float* in0, const float* in1, float* out0, float* out1,
                                            size_t available)
{
    // With no crossfade running, a run of frames goes through the voice stage by stage: every read of the line
    // comes before the run's writes, which it cannot reach, so the result is the same as frame by frame, and the
    // character's work on one frame no longer waits for the loop of the frame before. Each stage takes a shortcut
    // for the run when the values it follows stand still.
    const size_t length = steadyRunLength(available);
    const uint8_t type = parameters.delayType;
    const uint8_t character = parameters.character;

    float inputs[2][maxRunFrames];
    float frames[2][maxRunFrames];
    std::copy(in0, in0 + length, inputs[0]);
    std::copy(in1, in1 + length, inputs[1]);
    bandpass.processFrames(inputs[0], inputs[1], length);
    readRun(type, character, inputs, frames, length);
    characters.processFrames(character, frames[0], frames[1], length);
    // The blockers' state as the run starts, and what enters the loop and leaves the character in it.
    countQuietFrames(quiet(inputs[0], length) && quiet(inputs[1], length) && quiet(frames[0], length)
                         && quiet(frames[1], length) && blockersQuiet(),
                     length);
    writeRun(type, inputs, frames, length);
    panRun(type, frames, out0, out1, length);
    return length;
}

void ModeDelayProcessor::readRun(uint8_t type, uint8_t character, const float inputs[2][maxRunFrames],
                                 float frames[2][maxRunFrames], size_t length) noexcept
{
    if (type == DelayType::none)
    {
        // The glide goes on unheard.
        if (delayTime.isSmoothing())
            for (size_t j = 0; j < length; ++j)
                delayTime.getNextValue();
        std::copy(inputs[0], inputs[0] + length, frames[0]);
        std::copy(inputs[1], inputs[1] + length, frames[1]);
    }
    else if (!delayTime.isSmoothing())
    {
        delayLine.readRun(readDelaySamples(delayTime.getTargetValue(), character), length, frames[0], frames[1]);
    }
    else
    {
        for (size_t j = 0; j < length; ++j)
        {
            const float readDelay = readDelaySamples(delayTime.getNextValue(), character);
            float line[2];
            delayLine.readFrame(readDelay, static_cast<int>(j), line);
            frames[0][j] = line[0];
            frames[1][j] = line[1];
        }
    }
}

void ModeDelayProcessor::writeFrames(uint8_t type, const float inputs[2][maxRunFrames],
                                     const float frames[2][maxRunFrames], size_t length) noexcept
{
    const bool direct = type == DelayType::none;
    for (size_t j = 0; j < length; ++j)
    {
        const float frame[2] = { frames[0][j], frames[1][j] };
        float source[2];
        feedbackSource(type, frame, source);
        float lineIn[2];
        lineInput(type, inputs[0][j], inputs[1][j], lineIn);
        const float loopGain = feedback.getNextValue();
        const float e = direct ? 0.0f : loopGain;
        writeLoop(source, lineIn, e);
    }
}

void ModeDelayProcessor::writeRun(uint8_t type, const float inputs[2][maxRunFrames],
                                  const float frames[2][maxRunFrames], size_t length) noexcept
{
    if (feedback.isSmoothing() || !dcChecksCanWait)
    {
        writeFrames(type, inputs, frames, length);
        return;
    }

    // The arithmetic of writeLoop in two passes with the feedback fixed for the run: first the blockers alone, both
    // channels side by side, then the loop's input for all frames, four values at a time. The blockers' checks wait
    // for the end of the run: once a value in a blocker is not a number (a frame that is not one makes one), its
    // state stays so, so finite states at the end mean that no frame needed the check. Otherwise the run is written
    // frame by frame.
    const bool crossed = type == DelayType::pingPong;
    float blocked[2 * maxRunFrames];
    const bool finite = dcCoefficients.precise ? blockPreciseRun(crossed, frames, blocked, length)
                                               : blockRun(crossed, frames, blocked, length);
    if (!finite)
    {
        writeFrames(type, inputs, frames, length);
        return;
    }

    using namespace fourLanes;
    const float e = type == DelayType::none ? 0.0f : feedback.getTargetValue();
    const Lanes loopGain = all(e);
    const Lanes low = all(-lineCeiling);
    const Lanes high = all(lineCeiling);
    const Lanes half = all(0.5f);
    const Lanes zero = all(0.0f);
    float written[2 * maxRunFrames];
    size_t j = 0;
    for (; j + 4 <= length; j += 4)
    {
        const Lanes a = load(inputs[0] + j);
        const Lanes b = load(inputs[1] + j);
        const Lanes mono = (a + b) * half;
        const Lanes first =
            crossed ? __builtin_shuffle(mono, zero, Mask{ 0, 4, 1, 5 }) : __builtin_shuffle(a, b, Mask{ 0, 4, 1, 5 });
        const Lanes second =
            crossed ? __builtin_shuffle(mono, zero, Mask{ 2, 6, 3, 7 }) : __builtin_shuffle(a, b, Mask{ 2, 6, 3, 7 });
        store(written + 2 * j, clamped(finiteOrZero(load(blocked + 2 * j) * loopGain + first), low, high));
        store(written + 2 * j + 4, clamped(finiteOrZero(load(blocked + 2 * j + 4) * loopGain + second), low, high));
    }
    for (; j < length; ++j)
    {
        float lineIn[2];
        lineInput(type, inputs[0][j], inputs[1][j], lineIn);
        written[2 * j] = lineSample(blocked[2 * j] * e + lineIn[0]);
        written[2 * j + 1] = lineSample(blocked[2 * j + 1] * e + lineIn[1]);
    }
    delayLine.writeFrames(written, length);
}

bool ModeDelayProcessor::blockRun(bool crossed, const float frames[2][maxRunFrames], float* blocked,
                                  size_t length) noexcept
{
    // DcBlocker::process on both channels side by side (the feedback source, crossed for ping-pong), without its
    // checks; true when the states stayed finite, which are then kept.
    return DcBlocker::processPair(dcCoefficients, dcBlockers[0], dcBlockers[1], frames[crossed ? 1 : 0],
                                  frames[crossed ? 0 : 1], blocked, length);
}

bool ModeDelayProcessor::blockPreciseRun(bool crossed, const float frames[2][maxRunFrames], float* blocked,
                                         size_t length) noexcept
{
    // blockRun with the arithmetic of DcBlocker's double-precision path.
    const float* first = frames[crossed ? 1 : 0];
    const float* second = frames[crossed ? 0 : 1];
    const auto b0 = DoublePair::both(dcCoefficients.preciseB0);
    const auto b1 = DoublePair::both(-2.0 * dcCoefficients.preciseB0);
    const auto a1 = DoublePair::both(dcCoefficients.preciseA1);
    const auto a2 = DoublePair::both(dcCoefficients.preciseA2);
    auto s1 = DoublePair::make(dcBlockers[0].getPreciseState1(), dcBlockers[1].getPreciseState1());
    auto s2 = DoublePair::make(dcBlockers[0].getPreciseState2(), dcBlockers[1].getPreciseState2());
    for (size_t j = 0; j < length; ++j)
    {
        const auto x = DoublePair::make(first[j], second[j]);
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b0 * x - a2 * y;
        blocked[2 * j] = static_cast<float>(y.first());
        blocked[2 * j + 1] = static_cast<float>(y.second());
    }
    if (!std::isfinite(s1.first()) || !std::isfinite(s1.second()) || !std::isfinite(s2.first())
        || !std::isfinite(s2.second()))
        return false;
    dcBlockers[0].setPreciseState(s1.first(), s2.first());
    dcBlockers[1].setPreciseState(s1.second(), s2.second());
    return true;
}

void ModeDelayProcessor::panRun(uint8_t type, const float frames[2][maxRunFrames], float* __restrict out0,
                                float* __restrict out1, size_t length) noexcept
{
    if (skipsInaudibleWork && !gain.isSmoothing() && gain.getTargetValue() == 0.0f)
    {
        // Silenced (muted, or another mode soloed): the frames, finite, times a gain of 0 add zeros. The pans still
        // follow their targets, so that they stand where they would when the mode is heard again.
        if (balance.isSmoothing() || pingPan.isSmoothing() || pongPan.isSmoothing())
            for (size_t j = 0; j < length; ++j)
            {
                balance.getNextValue();
                pingPan.getNextValue();
                pongPan.getNextValue();
            }
        return;
    }

    if (gain.isSmoothing() || balance.isSmoothing() || pingPan.isSmoothing() || pongPan.isSmoothing())
    {
        for (size_t j = 0; j < length; ++j)
        {
            const float frame[2] = { frames[0][j], frames[1][j] };
            float left, right;
            panFrame(type, frame, left, right);
            const float modeGain = gain.getNextValue();
            out0[j] += left * modeGain;
            if (out1 != nullptr)
                out1[j] += right * modeGain;
        }
        return;
    }

    // The gains stand still for the run: the arithmetic of panWith frame by frame, with the pan's gains found once.
    const float modeGain = gain.getTargetValue();
    const float* __restrict left = frames[0];
    const float* __restrict right = frames[1];
    if (type == DelayType::pingPong)
    {
        updatePan(pingPan.getTargetValue(), pongPan.getTargetValue());
        const float toLeft0 = pingCos, toLeft1 = pongCos, toRight0 = pingSin, toRight1 = pongSin;
        for (size_t j = 0; j < length; ++j)
            out0[j] += (toLeft0 * left[j] + toLeft1 * right[j]) * modeGain;
        if (out1 != nullptr)
            for (size_t j = 0; j < length; ++j)
                out1[j] += (toRight0 * left[j] + toRight1 * right[j]) * modeGain;
        return;
    }

    float toLeft = 1.0f, toRight = 1.0f;
    if (type == DelayType::simple)
    {
        const float beta = balance.getTargetValue();
        toLeft = std::max(1.0f - beta, 0.0f);
        toRight = std::max(1.0f + beta, 0.0f);
        for (size_t j = 0; j < length; ++j)
            out0[j] += toLeft * left[j] * modeGain;
        if (out1 != nullptr)
            for (size_t j = 0; j < length; ++j)
                out1[j] += toRight * right[j] * modeGain;
        return;
    }
    for (size_t j = 0; j < length; ++j)
        out0[j] += left[j] * modeGain;
    if (out1 != nullptr)
        for (size_t j = 0; j < length; ++j)
            out1[j] += right[j] * modeGain;
}

void ModeDelayProcessor::writeLoop(const float source[2], const float lineIn[2], float e) noexcept
{
    // A non-finite value in the loop is dropped here, before the DC blockers could keep it.
    const float f0 = dcBlockers[0].process(dcCoefficients, finiteOrZero(source[0]));
    const float f1 = dcBlockers[1].process(dcCoefficients, finiteOrZero(source[1]));
    delayLine.write(lineSample(f0 * e + lineIn[0]), lineSample(f1 * e + lineIn[1]));
}

void ModeDelayProcessor::panFrame(uint8_t type, const float frame[2], float& left, float& right) noexcept
{
    const float beta = balance.getNextValue();
    updatePan(pingPan.getNextValue(), pongPan.getNextValue());
    panWith(type, beta, frame, left, right);
}

void ModeDelayProcessor::panWith(uint8_t panType, float beta, const float frame[2], float& left,
                                 float& right) const noexcept
{
    if (panType == DelayType::simple)
    {
        left = std::max(1.0f - beta, 0.0f) * frame[0];
        right = std::max(1.0f + beta, 0.0f) * frame[1];
    }
    else if (panType == DelayType::pingPong)
    {
        left = pingCos * frame[0] + pongCos * frame[1];
        right = pingSin * frame[0] + pongSin * frame[1];
    }
    else
    {
        left = frame[0];
        right = frame[1];
    }
}

void ModeDelayProcessor::processTransitionSample(float a, float b, float* out0, float* out1)
{
    quietFrames = 0;
    const uint8_t type = parameters.delayType;
    const uint8_t character = parameters.character;

    bandpass.processFrame(a, b);
    const float delaySeconds = delayTime.getNextValue();
    const float readDelay = readDelaySamples(delaySeconds, character);
    const float typeFade = delayTypeFade;

    float frame[2];
    float line[2] = { 0.0f, 0.0f };
    if (characterFade < 1.0f)
    {
        float old[2];
        if (type == DelayType::none)
        {
            old[0] = frame[0] = a;
            old[1] = frame[1] = b;
        }
        else
        {
            const float oldReadDelay = readDelaySamples(delaySeconds, oldCharacter);
            delayLine.readFrame(oldReadDelay, 0, old);
            delayLine.readFrame(readDelay, 0, frame);
        }
        characters.processFrame(oldCharacter, old);
        characters.processFrame(character, frame);
        blend(frame, old, characterFade);
    }
    else
    {
        delayLine.readFrame(readDelay, 0, line);
        const bool direct = type == DelayType::none;
        frame[0] = direct ? a : line[0];
        frame[1] = direct ? b : line[1];
        if (typeFade < 1.0f)
        {
            const bool oldDirect = oldDelayType == DelayType::none;
            const float old[2] = { oldDirect ? a : line[0], oldDirect ? b : line[1] };
            blend(frame, old, typeFade);
        }
        characters.processFrame(character, frame);
    }

    float source[2];
    feedbackSource(type, frame, source);
    float lineIn[2];
    lineInput(type, a, b, lineIn);
    const float loopGain = feedback.getNextValue();
    float e = type == DelayType::none ? 0.0f : loopGain;
    if (typeFade < 1.0f)
    {
        float oldSource[2];
        feedbackSource(oldDelayType, frame, oldSource);
        blend(source, oldSource, typeFade);
        float oldInput[2];
        lineInput(oldDelayType, a, b, oldInput);
        blend(lineIn, oldInput, typeFade);
        const float oldE = oldDelayType == DelayType::none ? 0.0f : loopGain;
        e = (1.0f - typeFade) * oldE + typeFade * e;
    }
    writeLoop(source, lineIn, e);

    const float beta = balance.getNextValue();
    updatePan(pingPan.getNextValue(), pongPan.getNextValue());
    float left, right;
    panWith(type, beta, frame, left, right);
    if (typeFade < 1.0f)
    {
        float oldLeft, oldRight;
        panWith(oldDelayType, beta, frame, oldLeft, oldRight);
        left = typeFade * left + (1.0f - typeFade) * oldLeft;
        right = typeFade * right + (1.0f - typeFade) * oldRight;
    }

    const float modeGain = gain.getNextValue();
    *out0 += left * modeGain;
    if (out1 != nullptr)
        *out1 += right * modeGain;

    characterFade = std::min(characterFade + characterFadeStep, 1.0f);
    delayTypeFade = std::min(delayTypeFade + delayTypeFadeStep, 1.0f);
}

void ModeDelayProcessor::refillCharacter(uint8_t character)
{
    // What the unit would have heard while idle: the line read at the unit's own latency-compensated delay, at
    // the delay where the glide stands now, frame by frame back in time (or the band-passed input that the line
    // holds when the mode has no delay).
    // No read reaches past the oldest frame that the line holds.
    const bool direct = parameters.delayType == DelayType::none;
    const float readDelay = readDelaySamples(delayTime.getCurrentValue(), character);
    const int furthestBack = static_cast<int>(maxReadDelay - readDelay);
    characters.refill(character,
                      [&](int framesAgo, float frame[2])
                      {
                          if (direct)
                              delayLine.readFrame(static_cast<float>(framesAgo), 0, frame);
                          else
                              delayLine.readFrame(readDelay, -std::min(framesAgo, furthestBack), frame);
                      });
}
