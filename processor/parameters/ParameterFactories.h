/*
 * Declares the factories that the layout and the mode parameters use to build each JUCE parameter,
 * plus the list type they fill. Each factory returns a newly made parameter owned through
 * unique_ptr. The caller moves it into a ParameterList, whose order is the parameters' order.
 */
#pragma once

#include "processor/settings/PluginConfig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// The parameter factories that the layout and the mode parameters build from.
std::unique_ptr<juce::RangedAudioParameter> makeChoiceParameter(const std::string& id, const std::string& hostName,
                                                                const juce::StringArray& choices, int defaultIndex);
// Both ends are inclusive, so min 0 and max 3 give four values.
std::unique_ptr<juce::RangedAudioParameter> makeIntParameter(const std::string& id, const std::string& hostName,
                                                             int min, int max, int defaultValue);
std::unique_ptr<juce::RangedAudioParameter> makeFloatParameter(const std::string& id, const std::string& hostName,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes);
// No attributes, so the value shows as JUCE's default text.
std::unique_ptr<juce::RangedAudioParameter> makeFloatParameterPlain(const std::string& id, const std::string& hostName,
                                                                    juce::NormalisableRange<float> range,
                                                                    float defaultValue);
std::unique_ptr<juce::RangedAudioParameter> makeBoolParameter(const std::string& id, const std::string& hostName,
                                                              bool defaultValue);
// The config's exponential flag picks the logarithmic range built with skew as k, or a linear
// range skewed by skew.
std::unique_ptr<juce::RangedAudioParameter>
makeFloatParameterFromConfig(const std::string& id, const std::string& hostName, const ExpRangeConfig& config,
                             const juce::AudioParameterFloatAttributes& attributes);
std::unique_ptr<juce::RangedAudioParameter>
makeFloatParameterFromConfig(const std::string& id, const std::string& hostName, const ExpRangeConfig& config);

// Logarithmic range: v = min + (max - min) * (2^(k x) - 1) / (2^k - 1), snapped to the interval.
juce::NormalisableRange<float> getNormalisableRangeLog(float min, float max, float k, float interval);
