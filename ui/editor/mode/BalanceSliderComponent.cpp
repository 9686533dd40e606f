/*
 * Implements the balance slider, drawn by a shader from its value and three colours. Its hover
 * tooltip reads "Balance" and names the right-button action; the value tooltip shows
 * formatPanValue's text. Right-button presses go only to rightClickAction. The leftPress flag lets
 * drags and releases reach the base slider only after a left press it has seen.
 */
#include "ui/editor/mode/BalanceSliderComponent.h"

#include "ui/framework/basics/NumberText.h"
#include "ui/framework/text/ControlLabel.h"

#include <cmath>

std::string formatPanValue(float value)
{
    // Values within 0.005 of zero read as C rather than as a zero percent on either side.
    if (std::abs(value) < 0.005f)
        return "C";
    return (value < 0.0f ? "L" : "R") + toStringWithPrecision(std::abs(value) * 100.0f, 0);
}

BalanceSliderComponent::BalanceSliderComponent(UIContext& c) : SliderComponent(c)
{
    setShaderName("balanceSliderShader");
    dragMode = 0;
    sensitivity = 0.6f;
    setTooltipPlacement(0, 1.0f, 1.0f, 0.0f, 0.2f);
    setHoverTooltipFunction(
        [this]
        {
            auto info = fixedTooltip("Balance");
            info->rmbAction = L"Toggle delay type";
            return info;
        });
    setValueTooltipFunction([this](float value) { return fixedTooltip(formatPanValue(value)); });
}

BalanceSliderComponent::~BalanceSliderComponent()
{
    rightClickAction = nullptr;
}

void BalanceSliderComponent::onMouseDown(const MouseEventInfo& event)
{
    // A right press never reaches the base slider, so it neither moves the balance nor starts a
    // drag; with no action set it is simply ignored.
    if (event.rightButton)
    {
        if (rightClickAction)
            rightClickAction();
        return;
    }
    // Recorded so that the following drag and release are forwarded only for a press the base
    // slider received.
    leftPress = true;
    SliderComponent::onMouseDown(event);
}

void BalanceSliderComponent::onMouseDrag(const MouseEventInfo& event)
{
    if (leftPress)
        SliderComponent::onMouseDrag(event);
}

void BalanceSliderComponent::onMouseUp(const MouseEventInfo& event)
{
    if (!leftPress)
        return;
    leftPress = false;
    SliderComponent::onMouseUp(event);
}

void BalanceSliderComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    // Each guarded colour is read once into a local before its four channels go to the shader.
    const Color b = backgroundColor;
    const Color r = railColor;
    const Color t = tickColor;
    shader.setUniform("u_value", normalisedValue.load());
    shader.setUniform("u_colorBackground", b.red, b.green, b.blue, b.alpha);
    shader.setUniform("u_railColor", r.red, r.green, r.blue, r.alpha);
    shader.setUniform("u_tickColor", t.red, t.green, t.blue, t.alpha);
}
