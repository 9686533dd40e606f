#pragma once

#include "processor/settings/UIConfig.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// The arithmetic of the top level's layout, as pure functions. Every product is taken in single precision and
// truncated toward zero, as the controls' own placement does.
namespace TopLevelLayout
{
using Insets = std::array<int, 4>; // left, top, right, bottom

juce::Rectangle<float> fractionsOf(const ComponentBounds& bounds);

// A rectangle of the window (W x H): (int(W ox) + left, int(H oy) + top, int(W wf) - right, int(H hf) - bottom).
juce::Rectangle<int> inWindow(const ComponentBounds& bounds, int width, int height, const Insets& insets = {});

// A rectangle of another one: (int(Pw ox + Px) + left, int(Ph oy + Py) + top, int(Pw wf) - right, int(Ph hf) - bottom).
juce::Rectangle<int> inRectangle(const ComponentBounds& bounds, juce::Rectangle<int> reference,
                                 const Insets& insets = {});

// The explanation panel's border: int(clamp(0.0033 x width, 1, 5)) pixels for a top level of that width.
int explanationBorderWidth(int topLevelWidth);

// The border panel's target around the background panel's target.
juce::Rectangle<int> explanationBorderTarget(juce::Rectangle<int> backgroundTarget, int borderWidth);

} // namespace TopLevelLayout
