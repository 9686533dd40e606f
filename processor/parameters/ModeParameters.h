#pragma once

#include "processor/parameters/ParameterFactories.h"
#include "processor/settings/PluginConfig.h"

#include <string>

// Appends the 48 parameters of one mode ("A", "B" or "C") in layout order.
void createModeParameterList(ParameterList& list, const std::string& modeLetter, const PluginConfig& config);
