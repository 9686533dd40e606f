/*
 * Draws the footer's oversampling slider as a stepped shader bar with the factor text over it, and
 * supplies its hover and value tooltips. The bar and the text are both taken from the same stepped
 * value, so they always agree during a drag.
 */
#include "ui/editor/footer/OversamplingSliderComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "ui/framework/text/ControlLabel.h"

#include <algorithm>
#include <cmath>

std::string oversamplingFactorText(float value)
{
    std::string text("x");
    // The value is truncated toward zero before the power is taken: 2.7 becomes 2, which gives
    // "x4".
    text += std::to_string(static_cast<int>(std::pow(2.0f, static_cast<float>(static_cast<int>(value)))));
    return text;
}

OversamplingSliderComponent::OversamplingSliderComponent(UIContext& c) : SliderComponent(c)
{
    componentColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    setTooltipPlacement(0, 2.5f, 1.0f, 0.0f, 0.1f);
    setHoverTooltipFunction([this] { return hoverTooltip(); });
    setValueTooltipFunction([this](float value) { return valueTooltip(value); });
    // The slider's own hook, which shows the value tooltip, is kept and wrapped so that the slider
    // also repaints.
    onValueChanged = [this, showValueTooltip = onValueChanged]
    {
        showValueTooltip();
        repaint();
    };
    // The value runs from 0 to 4 and moves one whole step per wheel notch.
    minimum = 0.0f;
    maximum = 4.0f;
    wheelStep = 1.0f;
    setName("footer_slider_oversampling");
}

void OversamplingSliderComponent::resized()
{
    updateVertices();
    setShaderName("oversamplingBackground");
}

float OversamplingSliderComponent::barValue(float shownValue, float maximum)
{
    // For example, a shown value of 2 with a maximum of 4 fills half the bar. Values outside the
    // range are clamped to 0..1, and a maximum of 0 or less gives an empty bar.
    return maximum > 0.0f ? std::clamp(shownValue / maximum, 0.0f, 1.0f) : 0.0f;
}

void OversamplingSliderComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    const auto background = backgroundColour.get();
    const auto bar = barColour.get();
    // The bar shows the step that the text names: during a drag the position lies between steps and the value
    // is the nearest step, so a bar cut from the position itself could stand a step below the text.
    shader.setUniform("u_value", barValue(plainValueOfPosition(), maximum));
    shader.setUniform("u_color_bg", background.red, background.green, background.blue, background.alpha);
    shader.setUniform("u_color_bg_slider", bar.red, bar.green, bar.blue, bar.alpha);
}

void OversamplingSliderComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
    const auto& state = drawState();
    if (!state.visible || state.shaderName.empty())
        return;

    Color colour = textColour.get();
    // Unlike the mix slider, the text is always greyed by the bypass state, whether or not hover
    // effects are on.
    colour = greyedWhenBypassed(colour, state);
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    drawControlText(context, state.bounds, oversamplingFactorText(plainValueOfPosition()), colour, getHoverScale(),
                    state.dimWhenBypassed);
}

std::unique_ptr<TooltipInfo> OversamplingSliderComponent::hoverTooltip()
{
    return fixedTooltip(parameterId(GlobalParameterId::oversampling));
}

std::unique_ptr<TooltipInfo> OversamplingSliderComponent::valueTooltip(float value)
{
    // The value tooltip keeps the hover tooltip's placement and replaces its text with the factor.
    // If the hover function returns null, no value tooltip is shown.
    auto info = hoverTooltipFunction();
    if (info != nullptr)
        info->text = oversamplingFactorText(value);
    return info;
}
