#pragma once

#include "processor/presets/LoadableFileInfo.h"

#include <optional>
#include <vector>

// The walk of the header's arrows through a preset list: from the current entry (-1 when the current preset is
// not in the list) one step forward or back, wrapping around at the ends and passing over presets of an
// unsupported version. The walk gives up after 99 entries, and when it comes back to the current entry it loads
// that one again, unless it is itself incompatible. Returns the index to load, or nothing.
std::optional<int> findNextPreset(const std::vector<LoadableFileInfo>& presets, int currentIndex);
std::optional<int> findPreviousPreset(const std::vector<LoadableFileInfo>& presets, int currentIndex);

// Where `path` stands in the list, or -1.
int findPresetIndex(const std::vector<LoadableFileInfo>& presets, const std::string& path);
