#pragma once

#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/overlays/TooltipInfo.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <memory>

class TopLevelComponentInterface;

// The help-mode explanation panel: a border and a background panel that unroll downwards from their top edge when
// an explanation is shown, and the explanation text, painted with JUCE's 2D graphics over the OpenGL frame, which
// fades in during the second half of the unroll. An 8 ms timer drives the unroll in fixed steps of 1/120 s. The
// panels never take mouse input (hidden ones keep their last bounds, transparent).
//
// Message thread; the panels are drawn on the render thread.
class ExplanationComponent : public juce::Timer
{
public:
    explicit ExplanationComponent(TopLevelComponentInterface& topLevel);
    ~ExplanationComponent() override;

    // Registers the border panel, then the background panel.
    void addComponents();
    // Shows the explanation (a null info is ignored): restarts the unroll and gives the panels their colours.
    void show(std::unique_ptr<ExplanationInfo> next);
    // Drops the explanation and makes both panels transparent.
    void hide();
    void timerCallback() override;
    // Paints the text into the background panel's current area (top-level coordinates). The top level paints it
    // into a picture on the message thread, which its frames draw over everything else.
    void paintText(juce::Graphics& g);

    // The font height for a top level of the given width: 0.85 x clamp(0.033 x width, 17, 50).
    static float fontHeightFor(int topLevelWidth);

    TopLevelComponentInterface& topLevel;
    std::unique_ptr<ExplanationInfo> info;
    BackgroundComponent borderPanel;
    BackgroundComponent backgroundPanel;
    juce::Rectangle<int> backgroundTarget;
    juce::Rectangle<int> borderTarget;
    Color textColour;
    Color backgroundColour;
    Color borderColour;
    float delay = 0.0f;    // seconds before the unroll starts
    float elapsed = 0.0f;  // seconds since the explanation was shown
    float duration = 0.2f; // unroll time, seconds

private:
    void setPanelColours(Color border, Color background);
};
