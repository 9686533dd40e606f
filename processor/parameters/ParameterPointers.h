#pragma once

#include "processor/parameters/GlobalParameterTable.h"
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

// Raw-value pointers of the 6 keytracking parameters, each field named after its keytracking setting.
struct KeytrackingParameterPointers
{
#define TESSEL_KEYTRACKING_POINTER_FIELD(field, id, hostName) std::atomic<float>* field = nullptr;
    TESSEL_KEYTRACKING_PARAMETERS(TESSEL_KEYTRACKING_POINTER_FIELD)
#undef TESSEL_KEYTRACKING_POINTER_FIELD
};

// The raw-value pointers that the audio thread reads once per block: the 12 global ones, the three modes and
// keytracking. Looked up once, when the processor is made.
struct ParameterPointers
{
#define TESSEL_GLOBAL_POINTER_FIELD(field, id, hostName, savedAfterModes) std::atomic<float>* field = nullptr;
    TESSEL_GLOBAL_PARAMETERS(TESSEL_GLOBAL_POINTER_FIELD)
#undef TESSEL_GLOBAL_POINTER_FIELD
    ModeParameterPointers modeA;
    ModeParameterPointers modeB;
    ModeParameterPointers modeC;
    KeytrackingParameterPointers keytracking;
};

ModeParameterPointers collectModeParameterPointers(juce::AudioProcessorValueTreeState& apvts,
                                                   const std::string& modeLetter);
KeytrackingParameterPointers collectKeytrackingParameterPointers(juce::AudioProcessorValueTreeState& apvts);
ParameterPointers collectParameterPointers(juce::AudioProcessorValueTreeState& apvts);
