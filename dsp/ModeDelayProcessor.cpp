#include "dsp/ModeDelayProcessor.h"

#include "dsp/SampleChecks.h"

#include <algorithm>
#include <cmath>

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

void blend(float into[2], const float old[2], float position)
{
    into[0] = (1.0f - position) * old[0] + position * into[0];
    into[1] = (1.0f - position) * old[1] + position * into[1];
}
} // namespace

ModeDelayProcessor::ModeDelayProcessor()
    : pitchShifter(std::make_unique<PitchShifter>()),
      frequencyShifter(std::make_unique<StereoFrequencyShifter>())
{
    // The heap-owned character units (pitch shifter, frequency shifter) are created here.
}

ModeDelayProcessor::~ModeDelayProcessor() = default;

void ModeDelayProcessor::prepare(double newSampleRate, int maxBlockSamples, int numChannels)
{
    sampleRate = newSampleRate;

    // The line keeps its storage when it shrinks, so later preparations up to the largest size do not allocate.
    const int longestRead = static_cast<int>(std::ceil(4.0f * static_cast<float>(sampleRate)));
    maxReadDelay = static_cast<float>(longestRead);
    delayLine.setMaximumDelayInSamples(longestRead);

    bandpass.prepare(sampleRate);

    dcCoefficients = DcBlocker::makeCoefficients(sampleRate);
    for (auto& blocker : dcBlockers)
        blocker.reset();

    const auto steps = [this](double seconds) { return static_cast<int>(std::floor(sampleRate * seconds)); };
    delayTime.reset(steps(1.0e-6));
    gain.reset(steps(0.01));
    feedback.reset(steps(0.02));
    balance.reset(steps(0.01));
    pingPan.reset(steps(0.01));
    pongPan.reset(steps(0.01));

    prepareCharacters(sampleRate, maxBlockSamples, numChannels);
    reset();
}

void ModeDelayProcessor::reset()
{
    bandpass.reset();
    delayLine.reset();
    for (auto& blocker : dcBlockers)
        blocker.reset();
    resetCharacters();
    characterFade = 1.0f;
    delayTypeFade = 1.0f;
    initialised = false;
    delayTimeRampSeconds = -1.0f;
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

    if (initialised)
    {
        if (p.character != parameters.character)
        {
            // A unit that comes back into use starts clean instead of playing what it held when it was last
            // selected, unless it is still sounding as the old side of a running crossfade. The delay-line
            // characters are not reset: they keep hearing their input while idle (feedIdleDelayCharacters).
            if (!(characterFade < 1.0f && p.character == oldCharacter))
                resetCharacter(p.character);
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
    setCharacterParameters(p);

    parameters = p;
    storedGain.store(p.gain, std::memory_order_relaxed);
}

float ModeDelayProcessor::readDelaySamples(float delaySeconds, uint8_t character) const noexcept
{
    // Reads come before the write of the same sample, so a delay below 2 samples would reach the oldest
    // end of the line (4 s ago) through the interpolation.
    const float samples = static_cast<float>(sampleRate) * delaySeconds - static_cast<float>(characterLatency(character));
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

    const uint8_t type = parameters.delayType;
    const uint8_t character = parameters.character;

    for (size_t i = 0; i < numSamples; ++i)
    {
        float a = in0[i];
        float b = in1[i];
        bandpass.processFrame(a, b);
        const float delaySeconds = delayTime.getNextValue();
        const float readDelay = readDelaySamples(delaySeconds, character);
        const float typeFade = delayTypeFade;
        feedIdleDelayCharacters(type, a, b, delaySeconds);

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
                for (int channel = 0; channel < 2; ++channel)
                {
                    old[channel] = delayLine.read(channel, oldReadDelay);
                    frame[channel] = delayLine.read(channel, readDelay);
                }
            }
            processCharacter(oldCharacter, old);
            processCharacter(character, frame);
            blend(frame, old, characterFade);
        }
        else
        {
            line[0] = delayLine.read(0, readDelay);
            line[1] = delayLine.read(1, readDelay);
            const bool direct = type == DelayType::none;
            frame[0] = direct ? a : line[0];
            frame[1] = direct ? b : line[1];
            if (typeFade < 1.0f)
            {
                const bool oldDirect = oldDelayType == DelayType::none;
                const float old[2] = { oldDirect ? a : line[0], oldDirect ? b : line[1] };
                blend(frame, old, typeFade);
            }
            processCharacter(character, frame);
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

        // A non-finite value in the loop is dropped here, before the DC blockers could keep it.
        const float f0 = dcBlockers[0].process(dcCoefficients, finiteOrZero(source[0]));
        const float f1 = dcBlockers[1].process(dcCoefficients, finiteOrZero(source[1]));
        delayLine.write(lineSample(f0 * e + lineIn[0]), lineSample(f1 * e + lineIn[1]));

        const float beta = balance.getNextValue();
        updatePan(pingPan.getNextValue(), pongPan.getNextValue());
        const auto pan = [&](uint8_t panType, float& left, float& right)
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
        };
        float left, right;
        pan(type, left, right);
        if (typeFade < 1.0f)
        {
            float oldLeft, oldRight;
            pan(oldDelayType, oldLeft, oldRight);
            left = typeFade * left + (1.0f - typeFade) * oldLeft;
            right = typeFade * right + (1.0f - typeFade) * oldRight;
        }

        const float modeGain = gain.getNextValue();
        out0[i] += left * modeGain;
        if (out1 != nullptr)
            out1[i] += right * modeGain;

        characterFade = std::min(characterFade + characterFadeStep, 1.0f);
        delayTypeFade = std::min(delayTypeFade + delayTypeFadeStep, 1.0f);
    }
}

// ---- Character unit slots ------------------------------------------------------------------------------
// Each character plugs its unit into these five places. A character without a unit passes the frame
// unchanged and adds no latency.

void ModeDelayProcessor::prepareCharacters(double rate, int maxBlockSamples, int numChannels)
{
    // Order: tube, saturation, BBD, pitch shifter, frequency shifter, bitcrusher, disperser, flanger, flutter,
    // chorus.
    tube.prepare(rate, maxBlockSamples, numChannels);
    saturation.prepare(rate, maxBlockSamples, numChannels);
    bbd.prepare(rate, maxBlockSamples, numChannels);
    pitchShifter->prepare(rate, numChannels);
    frequencyShifter->prepare(rate, maxBlockSamples, numChannels);
    bitcrusher.prepare(rate, maxBlockSamples, numChannels);
    disperser.prepare(rate, maxBlockSamples, numChannels);
    flanger.prepare(rate, maxBlockSamples, numChannels);
    flutter.prepare(rate, maxBlockSamples, numChannels);
    chorus.prepare(rate, maxBlockSamples, numChannels);
}

void ModeDelayProcessor::resetCharacters()
{
    tube.reset();
    saturation.reset();
    bbd.reset();
    pitchShifter->reset();
    frequencyShifter->reset();
    bitcrusher.reset();
    disperser.reset();
    flanger.reset();
    flutter.reset();
    chorus.reset();
}

void ModeDelayProcessor::resetCharacter(uint8_t character)
{
    switch (character)
    {
    case CharacterType::tube: tube.reset(); break;
    case CharacterType::bbd: bbd.reset(); break;
    case CharacterType::saturation: saturation.reset(); break;
    case CharacterType::pitchShift: pitchShifter->reset(); break;
    case CharacterType::frequencyShift: frequencyShifter->reset(); break;
    case CharacterType::bitcrusher: bitcrusher.reset(); break;
    case CharacterType::disperser: disperser.reset(); break;
    // Flanger, chorus and flutter are kept fed while idle instead: clearing their lines on selection would leave a
    // gap of silence as long as their delay, ended by a hard onset.
    default: break;
    }
}

void ModeDelayProcessor::feedIdleDelayCharacters(uint8_t type, float a, float b, float delaySeconds)
{
    const bool fading = characterFade < 1.0f;
    const auto idle = [&](uint8_t c) { return c != parameters.character && !(fading && c == oldCharacter); };

    // Each idle unit hears what it would hear when selected: the line at its own latency-compensated delay (read
    // without moving the read position), or the band-passed input when the mode has no delay.
    float undelayed[2] = { a, b };
    bool undelayedRead = type == DelayType::none;
    const auto feed = [&](uint8_t c)
    {
        float frame[2];
        if (type != DelayType::none && characterLatency(c) != 0)
        {
            const float readDelay = readDelaySamples(delaySeconds, c);
            frame[0] = delayLine.read(0, readDelay);
            frame[1] = delayLine.read(1, readDelay);
        }
        else
        {
            if (!undelayedRead)
            {
                const float readDelay = readDelaySamples(delaySeconds, c);
                undelayed[0] = delayLine.read(0, readDelay);
                undelayed[1] = delayLine.read(1, readDelay);
                undelayedRead = true;
            }
            frame[0] = undelayed[0];
            frame[1] = undelayed[1];
        }
        if (c == CharacterType::flanger)
            flanger.feed(frame);
        else if (c == CharacterType::chorus)
            chorus.feed(frame);
        else
            flutter.feed(frame);
    };

    for (const uint8_t c : { CharacterType::flanger, CharacterType::chorus, CharacterType::flutter })
        if (idle(c))
            feed(c);
}

void ModeDelayProcessor::setCharacterParameters(const ModeParameters& p)
{
    const auto& v = p.characterValues;
    tube.setParameters(v.tubeInput, v.tubeDrive, v.tubeMix);
    bbd.setParameters(v.bbdTone, v.bbdNoise, v.bbdMix);
    saturation.setParameters(v.saturation, v.saturationBias, v.saturationMix);
    pitchShifter->setParameters(v.pitchShiftSemitones, v.pitchShiftFormant, v.pitchShiftMix);
    frequencyShifter->setParameters(v.frequencyShift, v.frequencyShiftSpread, v.frequencyShiftMix);
    bitcrusher.setParameters(v.bitcrusherAmount, v.bitcrusherSkew, v.bitcrusherMix);
    disperser.setParameters(v.disperserFrequency, v.disperserQ, v.disperserAmount, v.disperserMix);
    flanger.setParameters(v.flangerRate, v.flangerDepth, v.flangerMix);
    // Deselected, the chorus fades its own wet part out.
    chorus.setParameters(v.chorusRate, v.chorusDepth, p.character == CharacterType::chorus ? v.chorusMix : 0.0f);
    flutter.setParameters(v.flutterRate, v.flutterDepth, v.flutterMix);
}

int ModeDelayProcessor::characterLatency(uint8_t character) const noexcept
{
    switch (character)
    {
    case CharacterType::pitchShift: // the pitch shifter's input plus output latency
        return pitchShifter->getLatency();
    case CharacterType::flutter:
        return flutter.getLatencySamples();
    default:
        return 0;
    }
}

void ModeDelayProcessor::processCharacter(uint8_t character, float frame[2])
{
    float* channels[] = { frame, frame + 1 };
    juce::dsp::AudioBlock<float> block(channels, 2, 1);
    const juce::dsp::ProcessContextReplacing<float> context(block);
    switch (character)
    {
    case CharacterType::tube: tube.processFrame(frame); break;
    case CharacterType::bbd: bbd.process(context); break;
    case CharacterType::saturation: saturation.process(context); break;
    case CharacterType::pitchShift: pitchShifter->processFrame(frame, 2); break;
    case CharacterType::frequencyShift: frequencyShifter->processFrame(frame); break;
    case CharacterType::bitcrusher: bitcrusher.processFrame(frame); break;
    case CharacterType::disperser: disperser.process(context); break;
    case CharacterType::flanger: flanger.process(context); break;
    case CharacterType::chorus: chorus.processFrame(frame); break;
    case CharacterType::flutter: flutter.process(context); break;
    default: break;
    }
}
