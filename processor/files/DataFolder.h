#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The folder that holds the plug-in's user data: "Hollowmere Studio/<product word>" under the Documents
// folder. Creates nothing. An empty juce::File when the Documents folder is unavailable: callers then run
// without a data folder.
juce::File getBaseDataFolder(const std::string& productWord);

// The data folder's full path text, empty when there is none.
std::string getBaseDataFolderPath(const std::string& productWord);
