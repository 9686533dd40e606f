/*
 * Looks up the raw atomic value of every parameter named by the global, mode and keytracking
 * tables in the value tree state. Each pointer is stored in the field that the same table entry
 * names. collectParameterPointers fills the global fields itself, calls the mode collector once
 * for each letter A, B and C, then calls the keytracking collector.
 */
#include "processor/parameters/ParameterPointers.h"

ModeParameterPointers collectModeParameterPointers(juce::AudioProcessorValueTreeState& apvts,
                                                   const std::string& modeLetter)
{
    ModeParameterPointers pointers;
// Each mode identifier is built from the letter and the table's suffix, so the tables must match
// the identifiers the layout registered; getRawParameterValue gives null for an identifier it does
// not know.
#define TESSEL_MODE_POINTER_LOOKUP(field, suffix, hostSuffix, linked) \
    pointers.field = apvts.getRawParameterValue(juce::String(modeParameterId(modeLetter, suffix)));
    TESSEL_MODE_PARAMETERS(TESSEL_MODE_POINTER_LOOKUP)
#undef TESSEL_MODE_POINTER_LOOKUP
    return pointers;
}

KeytrackingParameterPointers collectKeytrackingParameterPointers(juce::AudioProcessorValueTreeState& apvts)
{
    KeytrackingParameterPointers pointers;
#define TESSEL_KEYTRACKING_POINTER_LOOKUP(field, id, hostName) pointers.field = apvts.getRawParameterValue(id);
    TESSEL_KEYTRACKING_PARAMETERS(TESSEL_KEYTRACKING_POINTER_LOOKUP)
#undef TESSEL_KEYTRACKING_POINTER_LOOKUP
    return pointers;
}

ParameterPointers collectParameterPointers(juce::AudioProcessorValueTreeState& apvts)
{
    ParameterPointers pointers;
#define TESSEL_GLOBAL_POINTER_LOOKUP(field, id, hostName, savedAfterModes) \
    pointers.field = apvts.getRawParameterValue(id);
    TESSEL_GLOBAL_PARAMETERS(TESSEL_GLOBAL_POINTER_LOOKUP)
#undef TESSEL_GLOBAL_POINTER_LOOKUP
    pointers.modeA = collectModeParameterPointers(apvts, "A");
    pointers.modeB = collectModeParameterPointers(apvts, "B");
    pointers.modeC = collectModeParameterPointers(apvts, "C");
    pointers.keytracking = collectKeytrackingParameterPointers(apvts);
    return pointers;
}
