#pragma once

#include "ui/framework/BackgroundComponent.h"

// The strike-through line of a list entry that cannot be chosen. The menu draws it on the render thread at a
// rectangle and in a colour given per row; it is never laid out by the component tree.
class MenuCrossout : public BackgroundComponent
{
public:
    explicit MenuCrossout(UIContext& c);

    // Draws one flat bar at `bounds` (in the menu's parent) in `colour`. Render thread.
    void drawAt(juce::Rectangle<int> bounds, Color colour);
};
