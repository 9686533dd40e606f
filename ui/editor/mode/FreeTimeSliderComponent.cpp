/*
 * Shows a mode's free delay time as text only, while dragging and the wheel change it through
 * SliderComponent. A wrapped onValueChanged mirrors currentValue into shownValue for the render
 * thread. renderOpenGL and the value tooltip both pass the time through shownTime, so with
 * pitchShiftTimeLimit set, times below 50 ms appear as 50 ms, drawn in greyscale. The wheel
 * override steps in the parameter's normalised space rather than in milliseconds.
 */
#include "ui/editor/mode/FreeTimeSliderComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/basics/NumberText.h"
#include "ui/framework/overlays/DisplayInterfaces.h"
#include "ui/framework/text/ControlLabel.h"
#include "ui/framework/text/TextComponent.h"

#include <algorithm>

FreeTimeSliderComponent::FreeTimeSliderComponent(UIContext& c) : SliderComponent(c)
{
    dragMode = 0;
    sensitivity = 0.5f;
    wheelMultiplier = 0.25f;
    setTooltipPlacement(0, 1.5f, 1.0f, 0.0f, 0.2f);
    setHoverTooltipFunction([this] { return fixedTooltip("Time"); });
    setValueTooltipFunction(
        [this](float value)
        {
            // The tooltip uses the parameter's own text for the shown time, so under the limit 30
            // ms reads as the text for 50 ms. The text stays empty while unbound.
            const float v = shownTime(value, pitchShiftTimeLimit);
            std::string text;
            if (parameter != nullptr)
                text = parameter->getText(parameter->convertTo0to1(v), 0).toStdString();
            return fixedTooltip(text);
        });
    onValueChanged = [this, show = onValueChanged]
    {
        shownValue = currentValue;
        show();
    };
}

std::string FreeTimeSliderComponent::valueText(float milliseconds)
{
    // One decimal up to and including 10 ms: 10 gets one decimal, 10.5 gets none.
    return toStringWithPrecision(milliseconds, milliseconds <= 10.0f ? 1 : 0) + "ms";
}

float FreeTimeSliderComponent::shownTime(float milliseconds, bool limit)
{
    // (30, true) gives 50, (30, false) gives 30, and (80, true) gives 80.
    return limit && milliseconds < 50.0f ? 50.0f : milliseconds;
}

void FreeTimeSliderComponent::onMouseWheel(const MouseEventInfo& event)
{
    if (parameter == nullptr)
    {
        SliderComponent::onMouseWheel(event);
        return;
    }
    // A zero delta returns before anything changes, so no gesture is sent.
    if (event.wheelDeltaY == 0.0f)
        return;
    // Only the sign counts. Each event moves the normalised value by wheelMultiplier × 0.03, which
    // is 0.25 × 0.03 = 0.0075 here, scaled by fineFactor with the fine modifier.
    const float d = event.wheelDeltaY > 0.0f ? 1.0f : -1.0f;
    const float f = event.fineModifier ? fineFactor : 1.0f;
    const float n = std::clamp(normalisedValue.load() + d * wheelMultiplier * 0.03f * f, 0.0f, 1.0f);
    const float value = parameter->getNormalisableRange().convertFrom0to1(n);
    setValue(value);
    // n is stored directly, so the next wheel step continues from this exact normalised position.
    normalisedValue = n;
    if (attachment != nullptr)
    {
        // Each wheel event is one complete host gesture.
        attachment->setValueAsCompleteGesture(value);
    }
    if (hoverTooltipFunction && valueTooltipFunction)
        context.tooltipDisplay.showTooltip(valueTooltipFunction(currentValue), true);
}

void FreeTimeSliderComponent::renderOpenGL()
{
    const auto state = copyRenderState();
    // The hidden one of the two time sliders has empty bounds and shows nothing.
    if (!state.visible || state.bounds.isEmpty())
        return;
    Color colour = state.color;
    colour = greyedWhenBypassed(colour, state);
    const float value = shownValue;
    // The raw value is tested before shownTime, so the grey marks times that really lie below 50
    // ms.
    const bool limited = pitchShiftTimeLimit && value < 50.0f;
    if (limited)
        colour = colour.toGreyscale();
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    auto& renderer = *context.textRenderer;
    renderer.setFontName("OpenSansSemiBold");
    renderer.setDimWhenBypassed(state.dimWhenBypassed);
    renderer.setScale(getHoverScale() * textSizeFactor);
    renderer.setHorizontalAlignment(1);
    renderer.setVerticalAlignment(1);
    renderer.setDrawBounds(state.bounds);
    renderer.setTextUtf8(valueText(shownTime(value, pitchShiftTimeLimit)));
    renderer.setColor(colour);
    renderer.renderAndPark();
}
