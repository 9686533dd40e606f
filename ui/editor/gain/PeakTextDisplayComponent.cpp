/*
 * Shows the louder held peak of two level meters as dB text that fades in between two thresholds.
 * renderOpenGL takes the draw state and requires both meters. It converts the larger peak hold
 * with levelDb and draws nothing when opacity returns 0. The text band sits near the top, sized by
 * GainSliderComponent::labelSize so it scales with the fader label.
 */
#include "ui/editor/gain/PeakTextDisplayComponent.h"

#include "dsp/LevelMeter.h"
#include "ui/editor/gain/GainSliderComponent.h"
#include "ui/framework/basics/NumberText.h"
#include "ui/framework/text/ControlLabel.h"

#include <algorithm>
#include <cmath>

PeakTextDisplayComponent::PeakTextDisplayComponent(UIContext& c) : BaseComponent(c, {}) {}

void PeakTextDisplayComponent::setTooltip(const std::string& text)
{
    setHoverTooltipFunction([this, text] { return fixedTooltip(text); });
}

float PeakTextDisplayComponent::levelDb(float level)
{
    // Levels are floored at -60 dB, and levels of zero or below map there directly, which avoids
    // log10 of zero.
    return level > 0.0f ? std::max(20.0f * std::log10(level), -60.0f) : -60.0f;
}

float PeakTextDisplayComponent::opacity(float db, float threshold, float fullOpacity)
{
    // Example with thresholds -36 and -24: -40 dB gives 0, -30 dB gives 0.5, and -20 dB gives 1.
    // When both thresholds are equal, any level above them returns 1 before the division is
    // reached.
    if (db <= threshold)
        return 0.0f;
    if (db > fullOpacity)
        return 1.0f;
    return std::clamp((db - threshold) / (fullOpacity - threshold), 0.0f, 1.0f);
}

juce::Rectangle<int> PeakTextDisplayComponent::textBounds(juce::Rectangle<int> bounds, int parentWidth)
{
    const float s = GainSliderComponent::labelSize(parentWidth);
    // With s = 33 the band starts 21 pixels below the top and is 19 pixels high.
    return { bounds.getX(), bounds.getY() + static_cast<int>(0.65f * s), bounds.getWidth(),
             static_cast<int>(0.6f * s) };
}

void PeakTextDisplayComponent::renderOpenGL()
{
    takeDrawState();
    const auto& state = drawState();
    const auto* left = meterLeft.load();
    const auto* right = meterRight.load();
    if (left == nullptr || right == nullptr || !state.visible)
        return;

    // Only the louder channel's peak hold is shown.
    const float db = levelDb(std::max(left->getPeakHold(), right->getPeakHold()));
    const float alpha = opacity(db, thresholdDb, fullOpacityDb);
    if (alpha <= 0.0f)
        return;

    Color colour = brightened(state.color, labelBrightness(state.mouseDown, state.mouseOver));
    colour.alpha = alpha;
    drawControlText(context, textBounds(state.bounds, state.parentBounds.getWidth()), toStringWithPrecision(db, 1),
                    colour, getHoverScale() * textScale, state.dimWhenBypassed);
}
