/*
 * Draws a gain fader through the "gain_in_out" shader and a label band along its bottom. The
 * shader receives the normalised value, two colours, and two level-meter readings scaled to a
 * fixed dB range. The arithmetic sits in static helpers so the meter scaling and the label band
 * can be reused; PeakTextDisplayComponent sizes its text with labelSize.
 */
#include "ui/editor/gain/GainSliderComponent.h"

#include "dsp/LevelMeter.h"
#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/basics/NumberText.h"
#include "ui/framework/text/ControlLabel.h"

#include <algorithm>
#include <cmath>

GainSliderComponent::GainSliderComponent(UIContext& c) : SliderComponent(c)
{
    dragMode = 1;
    deadFraction = 0.16f;
}

void GainSliderComponent::resized()
{
    setShaderName("gain_in_out");
    updateVertices();
}

void GainSliderComponent::setTooltip(const std::string& text)
{
    setHoverTooltipFunction(
        [this, text]
        {
            auto info = fixedTooltip(text);
            info->componentName.clear();
            return info;
        });
    setValueTooltipFunction(
        [this](float value)
        {
            // The value tooltip starts from the hover tooltip and replaces only its text; for
            // example, -6.02 becomes "-6.0dB".
            auto info = hoverTooltipFunction();
            info->text = toStringWithPrecision(value, 1) + "dB";
            return info;
        });
}

float GainSliderComponent::levelToScale(float level, float minDb, float maxDb)
{
    // Levels of zero or below map to minDb, which avoids log10 of zero. With the range -24..3 dB,
    // level 0.5 (about -6.02 dB) gives (-6.02 + 24) / 27 ≈ 0.666, and level 2 (about +6 dB) clamps
    // to 3 dB and gives 1.
    const float db = level > 0.0f ? std::max(20.0f * std::log10(level), minDb) : minDb;
    return (std::clamp(db, minDb, maxDb) - minDb) / (maxDb - minDb);
}

float GainSliderComponent::meterValue(const LevelMeter* meter, float minDb, float maxDb)
{
    // -1 lies outside the 0..1 range of real readings and marks a missing meter.
    return meter != nullptr ? levelToScale(meter->getLevel(), minDb, maxDb) : -1.0f;
}

void GainSliderComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    const auto background = backgroundColor.get();
    const auto grid = gridLineColor.get();
    shader.setUniform("u_value", normalisedValue.load());
    shader.setUniform("u_backgroundColor", background.red, background.green, background.blue, background.alpha);
    shader.setUniform("u_gridLineColor", grid.red, grid.green, grid.blue, grid.alpha);
    shader.setUniform("u_peakMeterMin", peakMeterMin);
    shader.setUniform("u_peakMeterMax", peakMeterMax);
    // Each atomic meter pointer is loaded once per frame here and may be null.
    shader.setUniform("u_peakValueL", meterValue(meterLeft.load(), peakMeterMin, peakMeterMax));
    shader.setUniform("u_peakValueR", meterValue(meterRight.load(), peakMeterMin, peakMeterMax));
}

float GainSliderComponent::labelSize(int parentWidth)
{
    // Example: a 1000-pixel parent gives 33 pixels; a 400-pixel parent gives 13.2, which is raised
    // to 17.
    return std::clamp(0.033f * static_cast<float>(parentWidth), 17.0f, 50.0f);
}

juce::Rectangle<int> GainSliderComponent::labelBounds(juce::Rectangle<int> bounds, int parentWidth)
{
    const float s = labelSize(parentWidth);
    // The band is s pixels high and ends 8 pixels above the bottom. With s = 33 and a bottom at
    // 500 it spans 459 to 492.
    return { bounds.getX(), bounds.getBottom() - static_cast<int>(s + 8.0f), bounds.getWidth(), static_cast<int>(s) };
}

void GainSliderComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
    const auto& state = drawState();
    const auto text = label.get();
    // The base pass always runs; the label is skipped when its text is empty or the fader is
    // hidden.
    if (text.empty() || !state.visible)
        return;

    Color colour = state.color;
    colour = greyedWhenBypassed(colour, state);
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    drawControlText(context, labelBounds(state.bounds, state.parentBounds.getWidth()), text, colour, getHoverScale(),
                    state.dimWhenBypassed);
}
