#pragma once

#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/text/TextComponent.h"
#include "ui/framework/overlays/TooltipInfo.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class TopLevelComponentInterface;

// The editor's one tooltip overlay: a border and a background panel and three lines of text (the label and the
// left and right mouse-button actions), registered with the top level like any control. A hover tooltip appears
// after `delay`, grows out of its control's edge over `tweenTime` with an overshooting ease and fades its text in
// during the second half of the growth; a value tooltip appears at once, fully grown and opaque. An 8 ms timer
// drives the animation in steps of 1/120 s, or of the time that really passed when a tick comes late. None of the
// parts takes mouse input.
//
// Message thread; the parts are drawn on the render thread.
class TooltipComponent : public juce::Timer
{
public:
    explicit TooltipComponent(TopLevelComponentInterface& topLevel);
    ~TooltipComponent() override;

    // Registers the five parts in drawing order: border, background, label, left action, right action.
    void addComponents();
    // Hands over a tooltip (a null info is ignored). Immediate: laid out at once, fully grown and opaque;
    // otherwise laid out when the delay has passed.
    void show(std::unique_ptr<TooltipInfo> next, bool immediate);
    // Gives every part empty bounds, drops the tooltip and calls onHidden.
    void hide();
    // Places the five parts for the current tooltip at full size.
    void updateLayout();
    void updateTextAlpha();
    void timerCallback() override;
    // The alpha the three lines of text were last given.
    float getTextAlpha() const { return textAlpha; }

    TopLevelComponentInterface& topLevel;
    std::unique_ptr<TooltipInfo> info;
    BackgroundComponent border;
    BackgroundComponent background;
    TextComponent labelText;
    TextComponent leftActionText;
    TextComponent rightActionText;
    juce::Rectangle<int> backgroundBounds;
    juce::Rectangle<int> borderBounds;
    Color labelColor;
    Color actionColor;
    float delay = 0.0f;     // seconds; set from the interface configuration
    float elapsed = 0.0f;   // seconds since the tooltip was handed over
    float tweenTime = 0.2f; // seconds
    std::function<void(const TooltipInfo&)> onShown;
    std::function<void()> onHidden;
    // Whether the pointer is over the editor; a tooltip is dropped at the next tick once it is not, also when the
    // window system's leave event did not reach the control. Empty: not checked.
    std::function<bool()> pointerInside;
    // Seconds on a steady clock; empty: JUCE's high-resolution millisecond counter.
    std::function<double()> clock;

private:
    double now() const;

    bool laidOut = false;
    bool settled = false;
    float textAlpha = 0.0f;
    double lastTickTime = 0.0; // clock time of the last tick or show
};
