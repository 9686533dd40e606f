#pragma once

#include <algorithm>

// An editor window size in pixels.
struct WindowSize
{
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};

// The largest width or height a configuration or the saved settings may give the editor window.
inline constexpr int maximumWindowExtent = 8192;

// The largest interface scaling factor a configuration may give.
inline constexpr float maximumUiScalingFactor = 8.0f;

// The largest size with the aspect ratio of the given one (both sides 1 or more) whose sides are at most
// maximumWindowExtent: the longer side is maximumWindowExtent, the shorter one is rounded down.
inline WindowSize largestWindowSizeLike(const WindowSize& size)
{
    const auto extent = static_cast<long long>(maximumWindowExtent);
    const auto width = static_cast<long long>(size.width);
    const auto height = static_cast<long long>(size.height);
    if (width <= 0 || height <= 0)
        return { maximumWindowExtent, maximumWindowExtent };
    if (width >= height)
        return { maximumWindowExtent, static_cast<int>(std::max(1LL, extent * height / width)) };
    return { static_cast<int>(std::max(1LL, extent * width / height)), maximumWindowExtent };
}

// Both sides from 1 to maximumWindowExtent pixels.
inline bool isUsableWindowSize(const WindowSize& size)
{
    return size.width > 0 && size.height > 0 && size.width <= maximumWindowExtent && size.height <= maximumWindowExtent;
}
