#pragma once

#include "processor/parameters/ModeParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <string>

// Raw-value pointers of the 48 parameters of one mode, each field named after its identifier's suffix.
struct ModeParameterPointers
{
#define TESSEL_MODE_POINTER_FIELD(field, suffix, hostSuffix, linked) std::atomic<float>* field = nullptr;
    TESSEL_MODE_PARAMETERS(TESSEL_MODE_POINTER_FIELD)
#undef TESSEL_MODE_POINTER_FIELD
};

// The 155 raw-value pointers that the audio thread reads once per block.
struct ParameterPointers
{
    std::atomic<float>* inGain = nullptr;
    std::atomic<float>* outGain = nullptr;
    std::atomic<float>* truePeakClip = nullptr;
    std::atomic<float>* processingMode = nullptr;
    std::atomic<float>* bypass = nullptr;
    std::atomic<float>* bypassChA = nullptr;
    std::atomic<float>* bypassChB = nullptr;
    std::atomic<float>* mix = nullptr;
    std::atomic<float>* phase = nullptr;
    std::atomic<float>* diff = nullptr;
    std::atomic<float>* oversampling = nullptr;
    ModeParameterPointers modeA;
    ModeParameterPointers modeB;
    ModeParameterPointers modeC;
};

ModeParameterPointers collectModeParameterPointers(juce::AudioProcessorValueTreeState& apvts,
                                                   const std::string& modeLetter);
ParameterPointers collectParameterPointers(juce::AudioProcessorValueTreeState& apvts);
