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

// The colour the test theme gives the lower half's background (see writeTestTheme).
constexpr const char* testLowerHalfColourText = "#12C87AFF";
constexpr std::uint32_t testLowerHalfColour = 0x12c87a;
} // namespace editor_frame
