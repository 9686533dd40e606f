#pragma once

#include <juce_graphics/juce_graphics.h>

// The arithmetic of the menu's list rows.

// The height of a row's text: 3.3 % of the top level's width, kept within 17 and 50 pixels.
float menuRowHeight(int topLevelWidth);

// The text box of row `index` in a column whose left edge, top edge and text width are given; a scrolled column
// is moved up by `scrollOffset` rows.
juce::Rectangle<int> menuRowBox(int columnLeft, int columnTop, int textWidth, int index, float rowHeight,
                                float scrollOffset);

// The row under a point `y` pixels below the column's top, in a column scrolled by `scrollOffset` rows.
int menuRowAt(float y, float rowHeight, float scrollOffset);

// The strike-through bar of an entry whose text box is `box` and whose text measures `textWidth` pixels.
juce::Rectangle<int> menuCrossoutBounds(juce::Rectangle<int> box, float textWidth);

// The scroll offset, in rows, of a slider at `value` (1 top, 0 bottom) over a list of `entries` rows.
float menuScrollOffset(float value, int entries);
