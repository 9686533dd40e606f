#pragma once

#include "processor/presets/LoadableFileInfo.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The entry that the header's previous or next arrow loads: from the current index (-1 when the current preset
// is not listed) it walks with wrap-around to the next compatible entry, trying at most 99 entries; meeting the
// current index again reloads the current preset. No value when nothing is to be loaded.
std::optional<size_t> findSteppedPresetIndex(const std::vector<LoadableFileInfo>& presets, int currentIndex,
                                             bool forward);

// The menu's grouping: entries by group name (ascending byte order), each group in list order.
std::map<std::string, std::vector<LoadableFileInfo>> groupPresets(const std::vector<LoadableFileInfo>& presets);
