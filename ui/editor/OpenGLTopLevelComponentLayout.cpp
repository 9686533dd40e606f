/*
 * Lays out the root component from the fractional bounds in the current interface configuration
 * whenever it is resized. Backgrounds are placed relative to the window first, and the controls
 * inside them are then placed relative to those already-set background bounds, so this order must
 * be kept. The open menu changes the layout: keytracking loses its area and the menu covers the
 * display background.
 */
#include "ui/editor/OpenGLTopLevelComponent.h"

#include "ui/editor/TopLevelLayout.h"

namespace
{
void placeInWindow(BaseComponent& control, const ComponentBounds& bounds, juce::Rectangle<int> window)
{
    control.setBounds(TopLevelLayout::inWindow(bounds, window.getWidth(), window.getHeight(), control.insets));
}

void placeIn(BaseComponent& control, const ComponentBounds& bounds, juce::Rectangle<int> reference)
{
    control.setBounds(TopLevelLayout::inRectangle(bounds, reference, control.insets));
}
} // namespace

void OpenGLTopLevelComponent::resized()
{
    const auto& config = *uiConfig;
    const auto window = getLocalBounds();
    const int w = window.getWidth();
    const int h = window.getHeight();

    // The window background always fills the whole component, whatever the configuration says.
    background.setBounds(0, 0, w, h);
    placeInWindow(backgroundLowerHalf, config.backgroundLowerHalf, window);
    placeInWindow(backgroundDisplay, config.backgroundDisplay, window);
    // Placed inside the display background's new bounds, so backgroundDisplay must be laid out
    // first.
    placeIn(display, config.display, backgroundDisplay.getBounds());
    placeInWindow(inputBackground, config.backgroundGainInSlider, window);
    placeIn(inputPeak, config.peakTextDisplayIn, inputBackground.getBounds());
    placeIn(inputFader, config.sliderGainIn, inputBackground.getBounds());
    placeInWindow(outputBackground, config.backgroundGainOutSlider, window);
    placeIn(outputPeak, config.peakTextDisplayOut, outputBackground.getBounds());
    placeIn(outputFader, config.sliderGainOut, outputBackground.getBounds());
    placeInWindow(clipButton, config.truePeakClipButton, window);
    placeInWindow(linkButton, config.buttonLink, window);

    modeA.setBoundsFromConfig(TopLevelLayout::inWindow(config.modeA, w, h));
    modeB.setBoundsFromConfig(TopLevelLayout::inWindow(config.modeB, w, h));
    modeC.setBoundsFromConfig(TopLevelLayout::inWindow(config.modeC, w, h));

    // Over the open menu the keytracking controls would be drawn and clickable: they get no area then.
    if (isMenuOpen())
        keytracking.setBoundsEmpty();
    else
        keytracking.resized(window, config.keytracking);

    footer.resized(window);

    if (isMenuOpen())
    {
        // Factors 0 to 1 span the whole display background, for example its full 600 by 300 area,
        // less the menu's insets.
        placeIn(menu, { 0.0f, 0.0f, 1.0f, 1.0f }, backgroundDisplay.getBounds());
    }
    else
    {
        placeInWindow(menu, {}, window);
        // The explanation's targets are recomputed only while the menu is closed; with it open
        // they keep their last values.
        explanation.backgroundTarget = TopLevelLayout::inRectangle(config.explanationDisplay, display.getBounds(),
                                                                   explanation.backgroundPanel.insets);
        explanation.borderTarget = TopLevelLayout::explanationBorderTarget(
            explanation.backgroundTarget, TopLevelLayout::explanationBorderWidth(getTopLevelWidth()));
    }
    // The explanation's panels get no area from the layout; they are driven towards the targets
    // set above.
    explanation.borderPanel.setBounds(0, 0, 0, 0);
    explanation.backgroundPanel.setBounds(0, 0, 0, 0);

    header.resized(window);
}
