#pragma once

#include "dsp/EngineChoices.h"

#include <cstdint>

// The 31 values of the ten character units, in parameter order. Field names follow the mode parameter table,
// so the snapshot reader (processor/parameters) fills them from it.
struct CharacterValues
{
    float tubeInput = 0.5f;
    float tubeDrive = 0.5f;
    float tubeMix = 1.0f;
    float bbdTone = 1.0f;
    float bbdNoise = 0.0f;
    float bbdMix = 1.0f;
    float saturation = 1.5f;
    float saturationBias = 0.0f;
    float saturationMix = 1.0f;
    float pitchShiftSemitones = 0.0f;
    float pitchShiftFormant = 0.0f;
    float pitchShiftMix = 1.0f;
    float frequencyShift = 0.0f;
    float frequencyShiftSpread = 0.0f;
    float frequencyShiftMix = 1.0f;
    float bitcrusherAmount = 0.5f;
    float bitcrusherSkew = 0.0f;
    float bitcrusherMix = 1.0f;
    float disperserFrequency = 300.0f;
    float disperserQ = 0.5f;
    float disperserAmount = 8.0f;
    float disperserMix = 1.0f;
    float flangerRate = 0.5f;
    float flangerDepth = 2.0f;
    float flangerMix = 1.0f;
    float chorusRate = 0.6f;
    float chorusDepth = 15.0f;
    float chorusMix = 1.0f;
    float flutterRate = 0.5f;
    float flutterDepth = 0.25f;
    float flutterMix = 1.0f;
};

// Raw values of one mode, in parameter units. Field names follow the mode parameter table.
struct ModeParameterSnapshot
{
    float freq = 1000.0f;
    float q = 0.70710677f;
    uint8_t slope = SlopeType::db6;
    uint8_t timeMode = TimeMode::sync;
    uint8_t noteValue = 2;
    uint8_t noteModifier = 0;
    float freeTime = 375.0f; // milliseconds
    float feedback = 0.4f;
    float gain = 0.0f; // decibels
    uint8_t delayType = DelayType::simple;
    uint8_t character = CharacterType::tube;
    CharacterValues characterValues;
    float balance = 0.0f;
    float pingPan = -1.0f;
    float pongPan = 1.0f;
    bool solo = false;
    bool mute = false;
    uint8_t channel = 0;
};

// Raw values of everything the engine needs, read once per block.
struct ParameterSnapshot
{
    float inGain = 0.0f;  // decibels
    float outGain = 0.0f; // decibels
    bool midSide = false;
    bool bypass = false;
    bool bypassChannelA = false;
    bool bypassChannelB = false;
    float mix = 1.0f;
    int32_t phase = PhaseMode::off;
    bool diff = false;
    int32_t oversampling = 0;
    float sampleRate = 44100.0f;
    float tempo = 120.0f;
    int32_t truePeakClip = 0;
    ModeParameterSnapshot modes[3];
};

// What one delay voice works from.
struct ModeParameters
{
    float frequency = 1000.0f;
    float q = 0.70710677f;
    uint8_t slope = SlopeType::db6;
    float delayTime = 0.375f; // seconds
    float feedback = 0.4f;
    float gain = 1.0f; // linear
    uint8_t delayType = DelayType::simple;
    uint8_t character = CharacterType::tube;
    CharacterValues characterValues;
    float balance = 0.0f;
    float pingPan = -1.0f;
    float pongPan = 1.0f;
    bool solo = false;
    bool mute = false;
};

// What the delay engine works from.
struct DelayEngineParameters
{
    float inputGain = 1.0f;  // linear
    float outputGain = 1.0f; // linear
    bool midSide = false;
    bool bypass = false;
    bool bypassChannelA = false;
    bool bypassChannelB = false;
    float mix = 1.0f;
    int32_t phase = PhaseMode::off;
    bool diff = false;
    int32_t oversampling = 0;
    float sampleRate = 44100.0f;
    int32_t truePeakClip = 0;
    ModeParameters modes[3];
};

ModeParameters makeModeParameters(const ModeParameterSnapshot& snapshot, float bpm);
DelayEngineParameters makeDelayEngineParameters(const ParameterSnapshot& snapshot);

float noteValueToSeconds(uint8_t noteValue, uint8_t noteModifier, float bpm);
float decibelsToGain(float decibels);

// Time for the mode's repeats to fall by 60 dB, at most 10 s.
double modeTailLengthSeconds(const ModeParameters& parameters);
