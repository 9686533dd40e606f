#pragma once

#include "processor/ParameterPointers.h"

#include <cstdint>

// Stand-in records until the delay engine lands: only what the processor's block road reads.
struct ParameterSnapshot
{
    bool midSide = false;
    float sampleRate = 44100.0f;
    float tempo = 120.0f;
    int32_t truePeakClip = 0;
};

struct ModeParameters
{
};

struct DelayEngineParameters
{
    int32_t truePeakClip = 0;
    ModeParameters modes[3];
};

ParameterSnapshot readParameterSnapshot(const ParameterPointers& pointers, float sampleRate, float tempo);
DelayEngineParameters makeDelayEngineParameters(const ParameterSnapshot& snapshot);
double modeTailLengthSeconds(const ModeParameters& parameters);
