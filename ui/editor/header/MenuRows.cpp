/*
 * Pure arithmetic for the menu's rows, all on a pitch of 1.5 text heights: row boxes, hit-testing,
 * the strike-through bar and the slider-to-scroll mapping.
 */
#include "ui/editor/header/MenuRows.h"

#include <algorithm>

float menuRowHeight(int topLevelWidth)
{
    // At a width of 800 this gives 26.4; at 400 it gives 13.2, raised to 17; at 2000 it gives 66,
    // lowered to 50.
    return std::clamp(0.033f * static_cast<float>(topLevelWidth), 17.0f, 50.0f);
}

juce::Rectangle<int> menuRowBox(int columnLeft, int columnTop, int textWidth, int index, float rowHeight,
                                float scrollOffset)
{
    const int height = static_cast<int>(1.5f * rowHeight);
    // Row height 20, index 3 and offset 1.5 give a top of columnTop + 90 − 45.
    const int top = columnTop + static_cast<int>(1.5f * rowHeight * static_cast<float>(index))
                    + static_cast<int>(-1.5f * rowHeight * scrollOffset);
    return { columnLeft + 20, top, textWidth, height };
}

int menuRowAt(float y, float rowHeight, float scrollOffset)
{
    const float pitch = 1.5f * rowHeight;
    // Row height 20, scroll 1 and y 35 give (35 + 30) / 30 = 2. Truncation toward zero also maps a
    // y slightly above the top to row 0.
    return static_cast<int>((y + pitch * scrollOffset) / pitch);
}

juce::Rectangle<int> menuCrossoutBounds(juce::Rectangle<int> box, float textWidth)
{
    const float h = static_cast<float>(box.getHeight());
    return { box.getX(), box.getY() + static_cast<int>(0.51675f * h), static_cast<int>(textWidth),
             static_cast<int>(0.05f * h) };
}

float menuScrollOffset(float value, int entries)
{
    // A value of 1 gives 0, so the first row is on top. A value of 0 gives entries − 1. Eleven
    // entries at 0.5 give 5.
    return (1.0f - value) * static_cast<float>(entries - 1);
}
