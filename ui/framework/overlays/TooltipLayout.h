#pragma once

#include "ui/framework/overlays/TooltipInfo.h"

#include <juce_graphics/juce_graphics.h>

// Where the tooltip overlay's five parts go for one tooltip at full size, in the top level's pixels.
struct TooltipLayout
{
    bool hasActions = false;
    juce::Rectangle<int> background;  // one line high, or two with the action line (growing upwards)
    juce::Rectangle<int> border;      // the background grown by the border thickness on every side
    juce::Rectangle<int> label;       // zero-height boxes on the middle of their lines
    juce::Rectangle<int> leftAction;  // empty without a left-button action
    juce::Rectangle<int> rightAction; // empty without a right-button action
};

// 1 to 5 pixels, growing with the top level's width.
int tooltipBorderThickness(int topLevelWidth);

TooltipLayout computeTooltipLayout(const TooltipInfo& info, int topLevelWidth);

// The panel rectangle `full` grown to `e` of its size (e runs from 0 to 1, overshooting on the way) away from the
// control: the edge nearest the control stays in place. Facing: 0 above, 1 left, 2 right, 3 below; any other
// facing leaves the rectangle whole.
juce::Rectangle<int> growTooltipPanel(juce::Rectangle<int> full, int facing, float e);
