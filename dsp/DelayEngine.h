#pragma once

#include "dsp/EngineParameters.h"

#include <juce_dsp/juce_dsp.h>

// Stand-in until the delay engine lands: passes the block through.
class DelayEngine
{
public:
    void prepare(double sampleRate, int maxBlockSamples, int numChannels);
    void setParameters(const DelayEngineParameters& parameters);
    void process(juce::dsp::AudioBlock<float>& block);
    void reset();
};
