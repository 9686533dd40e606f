#pragma once

#include <array>
#include <string>

// The ten character names, index = character number.
std::array<std::string, 10> getCharacterDisplayNames();

// "v1.0.0": the version the program shows and that presets, the state block and themes carry.
std::string getVersionString();

// The 40-digit identifier of the source revision the program was built from.
std::string getBuildCommitId();
