#pragma once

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

// Both sides from 1 to maximumWindowExtent pixels.
inline bool isUsableWindowSize(const WindowSize& size)
{
    return size.width > 0 && size.height > 0 && size.width <= maximumWindowExtent && size.height <= maximumWindowExtent;
}
