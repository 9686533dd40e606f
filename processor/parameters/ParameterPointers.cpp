#include "processor/parameters/ParameterPointers.h"

ModeParameterPointers collectModeParameterPointers(juce::AudioProcessorValueTreeState& apvts,
                                                   const std::string& modeLetter)
{
    ModeParameterPointers pointers;
#define TESSEL_MODE_POINTER_LOOKUP(field, suffix, hostSuffix, linked) \
    pointers.field = apvts.getRawParameterValue(juce::String(modeParameterId(modeLetter, suffix)));
    TESSEL_MODE_PARAMETERS(TESSEL_MODE_POINTER_LOOKUP)
#undef TESSEL_MODE_POINTER_LOOKUP
    return pointers;
}

ParameterPointers collectParameterPointers(juce::AudioProcessorValueTreeState& apvts)
{
    ParameterPointers pointers;
    pointers.inGain = apvts.getRawParameterValue("InGain");
    pointers.outGain = apvts.getRawParameterValue("OutGain");
    pointers.truePeakClip = apvts.getRawParameterValue("True Peak Clip");
    pointers.processingMode = apvts.getRawParameterValue("Processing Mode");
    pointers.bypass = apvts.getRawParameterValue("Bypass");
    pointers.bypassChA = apvts.getRawParameterValue("Bypass ChA");
    pointers.bypassChB = apvts.getRawParameterValue("Bypass ChB");
    pointers.mix = apvts.getRawParameterValue("Mix");
    pointers.phase = apvts.getRawParameterValue("Phase");
    pointers.diff = apvts.getRawParameterValue("Diff");
    pointers.oversampling = apvts.getRawParameterValue("Oversampling");
    pointers.modeA = collectModeParameterPointers(apvts, "A");
    pointers.modeB = collectModeParameterPointers(apvts, "B");
    pointers.modeC = collectModeParameterPointers(apvts, "C");
    return pointers;
}
