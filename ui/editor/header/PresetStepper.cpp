/*
 * Steps by index through a preset list for the header's arrows, passing over incompatible entries
 * with wraparound and a bounded number of tries; also finds a preset's index by path.
 */
#include "ui/editor/header/PresetStepper.h"

namespace
{
// Bounds the search, so a list with no compatible preset ends the walk instead of looping.
constexpr int maximumTries = 99;

// Called only with a valid index.
std::optional<int> reloadCurrent(const std::vector<LoadableFileInfo>& presets, int current)
{
    if (presets[static_cast<size_t>(current)].compatible)
        return current;
    return std::nullopt;
}
} // namespace

std::optional<int> findNextPreset(const std::vector<LoadableFileInfo>& presets, int currentIndex)
{
    const int n = static_cast<int>(presets.size());
    if (n == 0)
        return std::nullopt;
    // An out-of-range index counts as −1, so the walk starts at entry 0.
    const int d = currentIndex >= 0 && currentIndex < n ? currentIndex : -1;
    int i = d + 1;
    int tries = maximumTries;
    while (true)
    {
        if (i > n - 1)
            i = 0;
        if (presets[static_cast<size_t>(i)].compatible)
            return i;
        ++i;
        if (--tries == 0)
            return std::nullopt;
        if (i > n - 1)
            i = 0;
        // With three presets, current 1 and only 1 compatible, the walk checks 2, wraps to 0, then
        // meets 1 and reloads it.
        if (i == d)
            return reloadCurrent(presets, d);
    }
}

std::optional<int> findPreviousPreset(const std::vector<LoadableFileInfo>& presets, int currentIndex)
{
    const int n = static_cast<int>(presets.size());
    if (n == 0)
        return std::nullopt;
    const int d = currentIndex >= 0 && currentIndex < n ? currentIndex : -1;
    // With no current entry, i starts at −2 and wraps to the last preset. The d != −1 tests keep
    // −1 from ever matching.
    int i = d - 1;
    int tries = maximumTries;
    while (true)
    {
        if (i == d && d != -1)
            return reloadCurrent(presets, d);
        if (i < 0)
            i = n - 1;
        if (i == d && d != -1)
            return reloadCurrent(presets, d);
        if (presets[static_cast<size_t>(i)].compatible)
            return i;
        --i;
        if (--tries == 0)
            return std::nullopt;
    }
}

int findPresetIndex(const std::vector<LoadableFileInfo>& presets, const std::string& path)
{
    // An empty path matches nothing. For duplicate paths the first index wins.
    if (path.empty())
        return -1;
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].path == path)
            return static_cast<int>(i);
    return -1;
}
