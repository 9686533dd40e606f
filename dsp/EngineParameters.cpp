#include "dsp/EngineParameters.h"

ParameterSnapshot readParameterSnapshot(const ParameterPointers& pointers, float sampleRate, float tempo)
{
    ParameterSnapshot snapshot;
    snapshot.midSide = pointers.processingMode->load(std::memory_order_relaxed) > 0.5f;
    snapshot.sampleRate = sampleRate;
    snapshot.tempo = tempo;
    snapshot.truePeakClip = static_cast<int32_t>(pointers.truePeakClip->load(std::memory_order_relaxed));
    return snapshot;
}

DelayEngineParameters makeDelayEngineParameters(const ParameterSnapshot& snapshot)
{
    DelayEngineParameters parameters;
    parameters.truePeakClip = snapshot.truePeakClip;
    return parameters;
}

double modeTailLengthSeconds(const ModeParameters&)
{
    return 0.0;
}
