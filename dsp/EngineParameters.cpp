/*
 * Turns the raw snapshot into what the engine works from: decibels into linear gains, note values
 * or milliseconds into seconds, with the delay time clamped. makeDelayEngineParameters copies the
 * engine-wide fields and builds each of the three modes with the snapshot's tempo.
 * modeTailLengthSeconds estimates from the result how long a mode keeps sounding.
 */
#include "dsp/EngineParameters.h"

#include <algorithm>
#include <cmath>
#include <iterator>

float noteValueToSeconds(uint8_t noteValue, uint8_t noteModifier, float bpm)
{
    // Beats per note value, indexed by noteValue, each half the one before; index 2 is one beat.
    static constexpr float beatsPerNoteValue[] = { 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f };
    // A tempo below 1, or NaN, counts as 1, so one beat lasts at most 60 s.
    const float beat = 60.0f / std::max(1.0f, bpm);
    const float beats = noteValue < std::size(beatsPerNoteValue) ? beatsPerNoteValue[noteValue] : 1.0f;
    // At 120 bpm, noteValue 2, modifier 2: 0.5 s per beat times 1 beat times 1.5 gives 0.75 s.
    const float factor = noteModifier == 1 ? 0.6666667f : noteModifier == 2 ? 1.5f : 1.0f;
    return beat * beats * factor;
}

float decibelsToGain(float decibels)
{
    // 10^(dB / 20): 0 dB gives 1, -6 dB about 0.501.
    return std::pow(10.0f, decibels * 0.05f);
}

ModeParameters makeModeParameters(const ModeParameterSnapshot& snapshot, float bpm)
{
    ModeParameters parameters;
    parameters.frequency = snapshot.freq;
    parameters.q = snapshot.q;
    parameters.slope = snapshot.slope;

    const float t = snapshot.timeMode != TimeMode::sync
                        ? snapshot.freeTime / 1000.0f
                        : noteValueToSeconds(snapshot.noteValue, snapshot.noteModifier, bpm);
    const float lowest = snapshot.character == CharacterType::pitchShift ? 0.05f : 0.0f;
    // NaN fails t > 4 and std::max then returns lowest, so a NaN time becomes the shortest
    // allowed.
    parameters.delayTime = t > 4.0f ? 4.0f : std::max(lowest, t);

    parameters.feedback = snapshot.feedback;
    parameters.gain = decibelsToGain(snapshot.gain);
    parameters.delayType = snapshot.delayType;
    parameters.character = snapshot.character;
    parameters.characterValues = snapshot.characterValues;
    parameters.balance = snapshot.balance;
    parameters.pingPan = snapshot.pingPan;
    parameters.pongPan = snapshot.pongPan;
    parameters.solo = snapshot.solo;
    parameters.mute = snapshot.mute;
    return parameters;
}

DelayEngineParameters makeDelayEngineParameters(const ParameterSnapshot& snapshot)
{
    DelayEngineParameters parameters;
    parameters.inputGain = decibelsToGain(snapshot.inGain);
    parameters.outputGain = decibelsToGain(snapshot.outGain);
    parameters.midSide = snapshot.midSide;
    parameters.bypass = snapshot.bypass;
    parameters.bypassChannelA = snapshot.bypassChannelA;
    parameters.bypassChannelB = snapshot.bypassChannelB;
    parameters.mix = snapshot.mix;
    parameters.phase = snapshot.phase;
    parameters.diff = snapshot.diff;
    parameters.oversampling = snapshot.oversampling;
    parameters.sampleRate = snapshot.sampleRate;
    parameters.truePeakClip = snapshot.truePeakClip;
    // All three modes share the snapshot's one tempo.
    for (int mode = 0; mode < 3; ++mode)
        parameters.modes[mode] = makeModeParameters(snapshot.modes[mode], snapshot.tempo);
    return parameters;
}

double modeTailLengthSeconds(const ModeParameters& parameters)
{
    if (parameters.delayType == DelayType::none)
        return 0.0;
    const double f = std::clamp(static_cast<double>(parameters.feedback), 0.0, 1.1);
    const double delay = parameters.delayTime;
    // Without feedback only the single echo sounds.
    if (f <= 0.0)
        return delay;
    // At or above unity the repeats never fall, so the cap applies.
    if (f >= 1.0)
        return 10.0;
    // Each repeat falls by -20 log10 f dB; f = 0.5 loses about 6.02 dB, and a 0.375 s delay takes
    // 0.375 × 60 / 6.02 ≈ 3.74 s to fall by 60 dB.
    return std::min(10.0, delay * 60.0 / (-20.0 * std::log10(f)));
}
