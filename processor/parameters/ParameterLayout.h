#pragma once

#include "processor/settings/PluginConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// The 162 parameters in host order.
ParameterList createParameterLayout(const PluginConfig& config);

void addGlobalParameters(ParameterList& list, float mixDefault);
std::unique_ptr<juce::RangedAudioParameter> makeInGainParameter(const RangeConfig& config);
std::unique_ptr<juce::RangedAudioParameter> makeOutGainParameter(const RangeConfig& config);
std::unique_ptr<juce::RangedAudioParameter> makeTruePeakClipParameter(int min, int max, int defaultValue);
void addKeytrackingParameters(ParameterList& list);

// "Keytracking", "KeytrackingPitchBendUp", ... in layout order.
std::vector<std::string> getKeytrackingParameterIds();

// Factories shared with the mode parameters.
std::unique_ptr<juce::RangedAudioParameter> makeChoiceParameter(const std::string& id, const std::string& hostName,
                                                                const juce::StringArray& choices, int defaultIndex);
std::unique_ptr<juce::RangedAudioParameter> makeFloatParameter(const std::string& id, const std::string& hostName,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes);
std::unique_ptr<juce::RangedAudioParameter> makeFloatParameterPlain(const std::string& id, const std::string& hostName,
                                                                    juce::NormalisableRange<float> range,
                                                                    float defaultValue);
std::unique_ptr<juce::RangedAudioParameter> makeBoolParameter(const std::string& id, const std::string& hostName,
                                                              bool defaultValue);
std::unique_ptr<juce::RangedAudioParameter>
    makeFloatParameterFromConfig(const std::string& id, const std::string& hostName, const ExpRangeConfig& config,
                                 const juce::AudioParameterFloatAttributes& attributes);
std::unique_ptr<juce::RangedAudioParameter>
    makeFloatParameterFromConfig(const std::string& id, const std::string& hostName, const ExpRangeConfig& config);

// Logarithmic range: v = min + (max - min) * (2^(k x) - 1) / (2^k - 1), snapped to the interval.
juce::NormalisableRange<float> getNormalisableRangeLog(float min, float max, float k, float interval);
