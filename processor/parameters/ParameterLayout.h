#pragma once

#include "processor/parameters/ParameterFactories.h"
#include "processor/settings/PluginConfig.h"

#include <string>
#include <vector>

// The 162 parameters in host order: the global ones (the mode link last), the three modes, then keytracking.
ParameterList createParameterLayout(const PluginConfig& config);

// "Keytracking", "KeytrackingPitchBendUp", ... in layout order.
std::vector<std::string> getKeytrackingParameterIds();
