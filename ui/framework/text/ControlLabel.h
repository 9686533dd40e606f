#pragma once

#include "ui/framework/basics/Color.h"
#include "ui/framework/overlays/TooltipInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

struct UIContext;

// How bright a control's label is drawn: 1.1 while pressed, 1.25 while hovered, else 1.0.
float labelBrightness(bool mouseDown, bool mouseOver);

// The colour with red, green and blue multiplied by the factor; alpha unchanged.
Color brightened(Color colour, float factor);

// Draws a button label with the shared text renderer and parks it: "OpenSansSemiBold", centred both ways, no
// fitting. Render thread.
void drawButtonLabel(UIContext& context, juce::Rectangle<int> bounds, const std::string& utf8Text, Color colour,
                     float scale, bool dimWhenBypassed);

// A fixed-text tooltip next to the control, placed by computeTooltipBounds with the width of the control's parent
// (its own without one) as the top level's width. Message thread.
std::unique_ptr<TooltipInfo> makeFixedTooltip(const juce::Component& control, const std::string& text, int facing,
                                              float widthFactor, float heightFactor, float xOffsetFactor,
                                              float yOffsetFactor);

// Draws a control's text with the shared text renderer and parks it: "OpenSansSemiBold", vertically centred,
// horizontally as given (0 left, 1 centre, 2 right); the renderer's fit mode is left as it is. Render thread.
void drawControlText(UIContext& context, juce::Rectangle<int> bounds, const std::string& utf8Text, Color colour,
                     float scale, bool dimWhenBypassed, int horizontalAlignment = 1);
