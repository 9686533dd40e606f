/*
 * Turns a control's fractional bounds into pixel rectangles, either of the whole window or of
 * another rectangle, and sizes the explanation panel's border from the window's width.
 */
#include "ui/editor/TopLevelLayout.h"

#include <algorithm>

namespace TopLevelLayout
{
juce::Rectangle<float> fractionsOf(const ComponentBounds& b)
{
    return { b.offsetXFactor, b.offsetYFactor, b.widthFactor, b.heightFactor };
}

// The left and top insets move the rectangle, while the right and bottom ones only shrink its
// size. Example: for 800 x 600, factors (0.1, 0.2, 0.5, 0.25) and insets {2, 3, 4, 5}, the result
// is (80 + 2, 120 + 3, 400 - 4, 150 - 5) = (82, 123, 396, 145).
juce::Rectangle<int> inWindow(const ComponentBounds& b, int width, int height, const Insets& insets)
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    return { static_cast<int>(w * b.offsetXFactor) + insets[0], static_cast<int>(h * b.offsetYFactor) + insets[1],
             static_cast<int>(w * b.widthFactor) - insets[2], static_cast<int>(h * b.heightFactor) - insets[3] };
}

juce::Rectangle<int> inRectangle(const ComponentBounds& b, juce::Rectangle<int> reference, const Insets& insets)
{
    const auto w = static_cast<float>(reference.getWidth());
    const auto h = static_cast<float>(reference.getHeight());
    // The reference's origin is added before truncating. Example: for a reference at x = 10 with
    // width 200 and ox = 0.25, x is int(50 + 10) = 60.
    return { static_cast<int>(w * b.offsetXFactor + static_cast<float>(reference.getX())) + insets[0],
             static_cast<int>(h * b.offsetYFactor + static_cast<float>(reference.getY())) + insets[1],
             static_cast<int>(w * b.widthFactor) - insets[2], static_cast<int>(h * b.heightFactor) - insets[3] };
}

int explanationBorderWidth(int topLevelWidth)
{
    // Example: a width of 1000 gives int(3.3) = 3. Widths below about 303 give 1, and widths above
    // about 1515 give 5.
    return static_cast<int>(std::clamp(0.0033f * static_cast<float>(topLevelWidth), 1.0f, 5.0f));
}

juce::Rectangle<int> explanationBorderTarget(juce::Rectangle<int> backgroundTarget, int borderWidth)
{
    // The target grows by the border on every side. Example: (100, 50, 300, 200) with a border of
    // 3 becomes (97, 47, 306, 206).
    return { backgroundTarget.getX() - borderWidth, backgroundTarget.getY() - borderWidth,
             backgroundTarget.getWidth() + 2 * borderWidth, backgroundTarget.getHeight() + 2 * borderWidth };
}

} // namespace TopLevelLayout
