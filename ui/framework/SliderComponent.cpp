/*
 * Handles the slider's input and its link to a parameter. A press opens a gesture. Each drag moves
 * a private position kept since the press, turns it into currentValue, and, when bound, sends that
 * value to the parameter as part of the open gesture. A wheel step and a double-click each go as a
 * complete gesture. Values coming back from the parameter arrive through the attachment's
 * callback, which overwrites currentValue and normalisedValue and repaints. normalisedValue is
 * atomic because setUniforms and plainValueOfPosition read it from the render thread.
 */
#include "ui/framework/SliderComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/overlays/DisplayInterfaces.h"

#include <algorithm>
#include <stdexcept>

SliderComponent::SliderComponent(UIContext& c) : BaseComponent(c, {})
{
    useHandCursor = true;
    // The default onValueChanged shows the tooltip only while a button is held; showValueTooltip,
    // used by the wheel and double-click, shows it without that condition.
    onValueChanged = [this]
    {
        if (hoverTooltipFunction && valueTooltipFunction && mouseIsDown)
            context.tooltipDisplay.showTooltip(valueTooltipFunction(currentValue), true);
    };
}

SliderComponent::~SliderComponent()
{
    // The callbacks are cleared and the attachment is destroyed first, so the parameter callback,
    // which captures this, cannot fire during the rest of destruction.
    onChange = nullptr;
    onValueChanged = nullptr;
    attachment.reset();
}

float SliderComponent::normalise(float value) const
{
    if (parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        return range.convertTo0to1(range.snapToLegalValue(value));
    }
    // Unbound with an empty range, the result is 0 instead of a division by zero. For example,
    // with minimum 0 and maximum 10, a value of 2.5 gives 0.25.
    return maximum > minimum ? (value - minimum) / (maximum - minimum) : 0.0f;
}

void SliderComponent::connectToApvtsParameter(const APVTSInterface& apvts, const std::string& parameterId)
{
    auto* found = apvts.getParameter(parameterId);
    if (found == nullptr)
        throw std::invalid_argument("cannot bind slider to parameter with name '" + parameterId + "'");
    parameter = found;
    // The callback runs on the message thread for changes from any source, including this slider's
    // own drags, and replaces currentValue with the parameter's value.
    attachment = std::make_unique<EditorParameterAttachment>(
        *parameter,
        [this](float value)
        {
            currentValue = value;
            normalisedValue = normalise(currentValue);
            onValueChanged();
            repaint();
        },
        apvts.getUndoManager());

    const auto& range = parameter->getNormalisableRange();
    // Minimum and maximum are taken in order, so the clamps in setValue and in the unbound drag
    // formula get a valid interval.
    minimum = std::min(range.start, range.end);
    maximum = std::max(range.start, range.end);
    wheelStep = range.interval;
    const float normalised = parameter->getValue();
    // The normalised value is clamped before converting, and currentValue is snapped to the grid.
    // normalisedValue keeps the parameter's raw value.
    currentValue = range.snapToLegalValue(range.convertFrom0to1(std::clamp(normalised, 0.0f, 1.0f)));
    normalisedValue = normalised;
    label = parameter->getName(1024).toStdString();
    onValueChanged();
    repaint();
}

void SliderComponent::setValue(float value)
{
    currentValue = std::clamp(value, minimum, maximum);
    normalisedValue = normalise(currentValue);
    onValueChanged();
}

void SliderComponent::setLabel(std::string text)
{
    label = std::move(text);
}

void SliderComponent::showValueTooltip()
{
    if (hoverTooltipFunction && valueTooltipFunction)
        context.tooltipDisplay.showTooltip(valueTooltipFunction(currentValue), true);
}

void SliderComponent::onMouseDown(const MouseEventInfo& event)
{
    setMouseCursor(dragMode == 1 ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::LeftRightResizeCursor);
    if (attachment != nullptr)
        attachment->beginGesture();
    lastMouseX = event.x;
    lastMouseY = event.y;
    // Each drag starts from the position shown at the press, not from the last value the parameter
    // snapped to.
    dragPosition = normalisedValue;
}

void SliderComponent::updateValueFromDrag(const MouseEventInfo& event)
{
    // For example, with a width of 200 and sensitivity 1, a 50 px drag to the right adds 0.25 to
    // the position, or 0.0625 with the fine modifier held.
    const float k = sensitivity * (event.fineModifier ? fineFactor : 1.0f);
    // The drag moves its own unsnapped position: the parameter's answer (snapped to its grid) only changes what
    // is shown, so slow drags on a coarse grid still get somewhere and fast ones do not overshoot.
    float position = dragPosition;
    if (dragMode == 0)
    {
        if (getWidth() > 0)
            position += static_cast<float>(event.x - lastMouseX) * k / static_cast<float>(getWidth());
    }
    else
    {
        // The dead share is left out of the travel. With a height of 100 and deadFraction 0.2, 80
        // px spans the whole range, and moving up (smaller y) raises the position.
        const float travel = (1.0f - deadFraction) * static_cast<float>(getHeight());
        if (travel > 0.0f)
            position -= static_cast<float>(event.y - lastMouseY) * k / travel;
    }
    position = std::clamp(position, 0.0f, 1.0f);
    dragPosition = position;
    normalisedValue = position;

    if (parameter != nullptr)
    {
        const auto& range = parameter->getNormalisableRange();
        currentValue = range.convertFrom0to1(position);
        // Only a discrete parameter is snapped here, so the value sent lies on one of its steps.
        if (parameter->isDiscrete())
            currentValue = range.snapToLegalValue(currentValue);
    }
    else
    {
        currentValue = std::clamp(minimum + (maximum - minimum) * position, minimum, maximum);
    }
}

void SliderComponent::onMouseDrag(const MouseEventInfo& event)
{
    // A drag without the left button changes nothing and leaves the last mouse position as it was.
    if (!event.leftButton)
        return;
    updateValueFromDrag(event);
    if (attachment != nullptr)
        attachment->setValueAsPartOfGesture(currentValue);
    if (onChange)
        onChange();
    onValueChanged();
    // The mouse position is stored last, because updateValueFromDrag measures the distance from
    // it.
    lastMouseX = event.x;
    lastMouseY = event.y;
}

void SliderComponent::onMouseUp(const MouseEventInfo&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    if (attachment != nullptr)
        attachment->endGesture();
}

void SliderComponent::onMouseDoubleClick(const MouseEventInfo& event)
{
    if (!event.leftButton)
        return;
    // JUCE delivers the double-click after the second release, so the press's gesture is over: the reset is a
    // gesture of its own.
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture(doubleClickValue);
    else
        setValue(doubleClickValue);
    // When the parameter already holds the value, no callback runs. This line still sets
    // currentValue, so the tooltip and onChange show the reset value.
    currentValue = doubleClickValue;
    showValueTooltip();
    if (onChange)
        onChange();
}

void SliderComponent::onMouseWheel(const MouseEventInfo& event)
{
    if (event.wheelDeltaY == 0.0f)
        return;
    const float k = wheelMultiplier * (event.fineModifier ? fineFactor : 1.0f);
    // Only the wheel's direction counts, not its size. With wheelStep 0.025 and multiplier 3, each
    // notch moves ±0.075, or ±0.01875 with the fine modifier. setValue clamps the result before it
    // is sent to the parameter.
    setValue(currentValue + (event.wheelDeltaY > 0.0f ? k : -k) * wheelStep);
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture(currentValue);
    showValueTooltip();
}

void SliderComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    shader.setUniform("u_value", normalisedValue.load());
}

float SliderComponent::plainValueOfPosition() const
{
    // The position is clamped, because normalisedValue can come straight from the parameter's raw
    // value.
    const float position = std::clamp(normalisedValue.load(), 0.0f, 1.0f);
    if (parameter == nullptr)
        return minimum + (maximum - minimum) * position;
    const auto& range = parameter->getNormalisableRange();
    return range.snapToLegalValue(range.convertFrom0to1(position));
}
