#pragma once

#include "processor/parameters/ParameterLayout.h"

// Appends the 48 parameters of one mode ("A", "B" or "C") in layout order.
void createModeParameterList(ParameterList& list, const std::string& modeLetter, const PluginConfig& config);

std::unique_ptr<juce::RangedAudioParameter> makeCharacterMixParameter(const std::string& id,
                                                                      const std::string& hostName);
