/*
 * Implements a number slider that draws only its value as text. The constructor sets a transparent
 * fill, drag mode 1 with sensitivity 0.125, and both tooltips. resized gives it the flat-colour
 * shader. renderOpenGL picks the enabled or disabled colour, greys and brightens it, then draws
 * valueText. Both tooltips start from the label; the value tooltip swaps its text for the rounded
 * number.
 */
#include "ui/editor/keytracking/NumberSliderComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/text/ControlLabel.h"

#include <cmath>

NumberSliderComponent::NumberSliderComponent(UIContext& c) : SliderComponent(c)
{
    componentColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    sensitivity = 0.125f;
    dragMode = 1;
    setHoverTooltipFunction([this] { return hoverTooltip(); });
    setValueTooltipFunction([this](float value) { return valueTooltip(value); });
    // Wraps the handler already set on onValueChanged, running it first and then repainting so the
    // drawn number follows the value.
    onValueChanged = [this, showValueTooltip = onValueChanged]
    {
        showValueTooltip();
        repaint();
    };
}

void NumberSliderComponent::resized()
{
    updateVertices();
    setShaderName("flat_color");
}

std::string NumberSliderComponent::valueTextFor(float value, bool plusSign, bool minusSign)
{
    // Rounds to the nearest whole number: 4.6 with plusSign gives "+5", -2.4 gives "-2" whatever
    // the flags because to_string supplies the minus, and 0 gets no sign since both checks need n
    // > 0.
    const int n = static_cast<int>(std::round(value));
    // The plus sign goes in front of the digits, then the minus sign in front of that.
    std::string text;
    if (n > 0 && minusSign)
        text.push_back('-');
    if (n > 0 && plusSign)
        text.push_back('+');
    text.append(std::to_string(n));
    return text;
}

std::string NumberSliderComponent::valueText() const
{
    return valueTextFor(plainValueOfPosition(), showPlusSign, showMinusSign);
}

void NumberSliderComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
    const auto& state = drawState();
    // Nothing is drawn while the slider is hidden or while no shader name is set.
    if (!state.visible || state.shaderName.empty())
        return;

    Color colour = enabled ? enabledColour.get() : disabledColour.get();
    colour = greyedWhenBypassed(colour, state);
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    // Maps the juce flags to drawControlText's alignment: 2 stays 2, 1 becomes 0 and anything else
    // becomes 1, so the default 36 gives 1.
    const int alignment = justification == 2 ? 2 : (justification == 1 ? 0 : 1);
    drawControlText(context, state.bounds, valueText(), colour, getHoverScale() * textScale, state.dimWhenBypassed,
                    alignment);
}

std::unique_ptr<TooltipInfo> NumberSliderComponent::hoverTooltip()
{
    return fixedTooltip(label.get());
}

std::unique_ptr<TooltipInfo> NumberSliderComponent::valueTooltip(float)
{
    // Starts from the label tooltip, which may be null, and replaces its text with valueText,
    // which reads the slider's current position.
    auto info = hoverTooltipFunction();
    if (info != nullptr)
        info->text = valueText();
    return info;
}
