#pragma once

#include "support/GLXFrameWatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

// What the host-level editor tests expect of the editor's frames, shared by the JUCE-hosted and the CLAP tests.
namespace editor_frame
{
constexpr int builtInWidth = 512;
constexpr int builtInHeight = 456;

// The built-in window's aspect ratio, to within the rounding of one pixel in either direction.
inline bool keepsAspectRatio(int width, int height)
{
    return std::abs(static_cast<long>(width) * builtInHeight - static_cast<long>(height) * builtInWidth)
           <= std::max(builtInWidth, builtInHeight);
}

inline bool keepsMinimumSize(int width, int height)
{
    return width >= builtInWidth && height >= builtInHeight;
}

// A point of the lower half's background at any window size: left of the first mode panel, below the display.
inline std::pair<int, int> lowerHalfBackgroundPoint(int width, int height)
{
    return { width * 4 / builtInWidth, height * 330 / builtInHeight };
}

// The number of different colours in the frame: a drawn editor has many, an empty or cleared frame one or two.
inline size_t distinctColours(const SwappedFrame& frame)
{
    std::set<std::uint32_t> colours;
    for (int y = 0; y < frame.height; y += 2)
        for (int x = 0; x < frame.width; x += 2)
            colours.insert(frame.rgb(x, y));
    return colours.size();
}

// Compares the same picture drawn without and with bloom: bloom only adds light, so no pixel may be darker, and
// something must glow.
struct BloomComparison
{
    size_t brighter = 0;
    size_t darker = 0;
};

inline BloomComparison compareBloom(const SwappedFrame& without, const SwappedFrame& with)
{
    BloomComparison result;
    if (without.width != with.width || without.height != with.height)
        return result;
    for (size_t i = 0; i + 3 < without.rgba.size(); i += 4)
    {
        int difference = 0;
        for (size_t c = 0; c < 3; ++c)
            difference += int(with.rgba[i + c]) - int(without.rgba[i + c]);
        if (difference > 3)
            ++result.brighter;
        else if (difference < -3)
            ++result.darker;
    }
    return result;
}

// The colour the test theme gives the lower half's background (see writeTestTheme).
constexpr const char* testLowerHalfColourText = "#12C87AFF";
constexpr std::uint32_t testLowerHalfColour = 0x12c87a;
} // namespace editor_frame
