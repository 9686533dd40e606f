/*
 * Chooses the entry an arrow step lands on and groups the list for the menu; both functions work
 * only on the list passed in and keep no state between calls.
 */
#include "processor/presets/PresetNavigation.h"

namespace
{
// Caps the walk, so that a list without any compatible entry still ends, for instance when the
// current index is -1.
constexpr int maximumTries = 99;
} // namespace

std::optional<size_t> findSteppedPresetIndex(const std::vector<LoadableFileInfo>& presets, int currentIndex,
                                             bool forward)
{
    const int count = static_cast<int>(presets.size());
    if (count == 0)
        return std::nullopt;
    const auto entry = [&presets](int i) { return static_cast<size_t>(i); };

    int tries = maximumTries;
    if (forward)
    {
        int i = currentIndex + 1;
        while (true)
        {
            if (i > count - 1)
                i = 0;
            if (presets[entry(i)].compatible)
                return entry(i);
            ++i;
            if (--tries == 0)
                return std::nullopt;
            if (i == currentIndex)
                return entry(currentIndex);
        }
    }

    int i = currentIndex - 1;
    while (true)
    {
        // Tested before the wrap: with three entries, current 1 and none compatible, the walk
        // visits 0, wraps to 2, reaches 1 and reloads it.
        if (i == currentIndex && currentIndex != -1)
            return entry(currentIndex);
        if (i < 0)
            i = count - 1;
        if (presets[entry(i)].compatible)
            return entry(i);
        --i;
        if (--tries == 0)
            return std::nullopt;
    }
}

std::map<std::string, std::vector<LoadableFileInfo>> groupPresets(const std::vector<LoadableFileInfo>& presets)
{
    std::map<std::string, std::vector<LoadableFileInfo>> groups;
    for (const auto& preset : presets)
        groups[preset.group].push_back(preset);
    return groups;
}
