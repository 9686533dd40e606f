#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <string>

// What a control shows on hover: the main line and an optional line of mouse-button actions. Handed over as an
// owned object and moved, never shared.
struct TooltipInfo
{
    TooltipInfo(std::string text, juce::Rectangle<int> bounds, int facing);

    std::string text;
    std::optional<std::wstring> lmbIcon; // default: U+0700, the left-button glyph of "OpenSansRegularCustom"
    std::optional<std::wstring> lmbAction;
    std::optional<std::wstring> rmbIcon; // default: U+0701, the right-button glyph
    std::optional<std::wstring> rmbAction;
    juce::Rectangle<int> bounds; // in the top level's pixels; the height is that of one line
    std::string componentName;
    int facing = 0; // 0 above, 1 left, 2 right, 3 below
};

// The help-mode explanation of a control.
struct ExplanationInfo
{
    std::string text;
};

// Where a control wants its tooltip: the input of computeTooltipBounds.
struct TooltipPlacement
{
    int topLevelWidth = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int facing = 0;
    float widthFactor = 1.0f;
    float heightFactor = 1.0f;
    float xOffsetFactor = 0.0f;
    float yOffsetFactor = 0.0f;
};

// The tooltip's rectangle next to the control; std::invalid_argument "invalid tooltip facing value" for a facing
// outside 0..3.
juce::Rectangle<int> computeTooltipBounds(const TooltipPlacement& placement);
