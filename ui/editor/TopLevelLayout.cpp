#include "ui/editor/TopLevelLayout.h"

#include <algorithm>

namespace TopLevelLayout
{
juce::Rectangle<float> fractionsOf(const ComponentBounds& b)
{
    return { b.offsetXFactor, b.offsetYFactor, b.widthFactor, b.heightFactor };
}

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
    return { static_cast<int>(w * b.offsetXFactor + static_cast<float>(reference.getX())) + insets[0],
             static_cast<int>(h * b.offsetYFactor + static_cast<float>(reference.getY())) + insets[1],
             static_cast<int>(w * b.widthFactor) - insets[2], static_cast<int>(h * b.heightFactor) - insets[3] };
}

int explanationBorderWidth(int topLevelWidth)
{
    return static_cast<int>(std::clamp(0.0033f * static_cast<float>(topLevelWidth), 1.0f, 5.0f));
}

juce::Rectangle<int> explanationBorderTarget(juce::Rectangle<int> backgroundTarget, int borderWidth)
{
    return { backgroundTarget.getX() - borderWidth, backgroundTarget.getY() - borderWidth,
             backgroundTarget.getWidth() + 2 * borderWidth, backgroundTarget.getHeight() + 2 * borderWidth };
}

Rectangles compute(const UIConfig& config, int width, int height, int topLevelWidth)
{
    Rectangles r;
    r.background = { 0, 0, width, height };
    r.backgroundLowerHalf = inWindow(config.backgroundLowerHalf, width, height);
    r.backgroundDisplay = inWindow(config.backgroundDisplay, width, height);
    r.display = inRectangle(config.display, r.backgroundDisplay);
    r.inputBackground = inWindow(config.backgroundGainInSlider, width, height);
    r.inputPeak = inRectangle(config.peakTextDisplayIn, r.inputBackground);
    r.inputFader = inRectangle(config.sliderGainIn, r.inputBackground);
    r.outputBackground = inWindow(config.backgroundGainOutSlider, width, height);
    r.outputPeak = inRectangle(config.peakTextDisplayOut, r.outputBackground);
    r.outputFader = inRectangle(config.sliderGainOut, r.outputBackground);
    r.clipButton = inWindow(config.truePeakClipButton, width, height);
    r.linkButton = inWindow(config.buttonLink, width, height);
    r.modePanels = { inWindow(config.modeA, width, height), inWindow(config.modeB, width, height),
                     inWindow(config.modeC, width, height) };
    r.openMenu = inRectangle({ 0.0f, 0.0f, 1.0f, 1.0f }, r.backgroundDisplay);
    r.explanationBackgroundTarget = inRectangle(config.explanationDisplay, r.display);
    r.explanationBorderTarget =
        explanationBorderTarget(r.explanationBackgroundTarget, explanationBorderWidth(topLevelWidth));
    return r;
}
} // namespace TopLevelLayout
