/*
 * A two-state button that draws its flat_color quad, draws its label on top, and turns each mouse
 * release into a toggle. When bound, the attachment carries each click out to the parameter and
 * brings parameter changes back into currentValue and onStateChange. When unbound, setToggleState
 * calls onStateChange itself. Label and colour settings sit in GuardedValue and atomics, since the
 * render thread reads them while the message thread writes them.
 */
#include "ui/framework/ButtonComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/text/ControlLabel.h"

#include <stdexcept>

ButtonComponent::ButtonComponent(UIContext& c) : BaseComponent(c, {})
{
    componentColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    useHandCursor = true;
    setShaderName("flat_color");
}

ButtonComponent::~ButtonComponent()
{
    onClick = nullptr;
    onStateChange = nullptr;
    attachment.reset();
}

void ButtonComponent::connectToApvtsParameter(const APVTSInterface& apvts, const std::string& parameterId)
{
    auto* parameter = apvts.getParameter(parameterId);
    if (parameter == nullptr)
        throw std::invalid_argument("cannot bind button to parameter with name '" + parameterId + "'");
    attachment = std::make_unique<EditorParameterAttachment>(
        *parameter,
        [this](float value)
        {
            currentValue = value;
            onStateChange();
        },
        apvts.getUndoManager());
    // Starts from the parameter's normalised value (0 or 1 for a boolean), and the onStateChange
    // call below lets the owner react to it before any change arrives.
    currentValue = parameter->getValue();
    label = parameter->getName(1024).toStdString();
    onStateChange();
    repaint();
}

void ButtonComponent::setToggleState(bool on)
{
    const float value = on ? 1.0f : 0.0f;
    currentValue = value;
    // When bound, onStateChange is not called here; it runs when the parameter's change comes back
    // through the attachment callback.
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture(value);
    else
        onStateChange();
    repaint();
}

void ButtonComponent::setLabel(std::string text)
{
    label = std::move(text);
}

void ButtonComponent::setTooltip(std::string text)
{
    setHoverTooltipFunction(
        [this, text = std::move(text)]() -> std::unique_ptr<TooltipInfo>
        {
            if (!interactive)
                return nullptr;
            return fixedTooltip(text);
        });
}

void ButtonComponent::mouseUp(const juce::MouseEvent& event)
{
    BaseComponent::mouseUp(event);
    if (!interactive)
        return;
    // Toggles on the 0.5 threshold: 0.7 becomes off (0) and 0.3 becomes on (1).
    setToggleState(currentValue < 0.5f);
    onClick();
}

void ButtonComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
    const auto text = label.get();
    if (text.empty() || !interactive)
        return;

    const auto& state = drawState();
    Color colour = currentValue >= 0.5f ? labelColorOn.get() : labelColorOff.get();
    colour = greyedWhenBypassed(colour, state);
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    // The label scale follows the hover animation: hovered and settled at 1.05 with labelScale 0.8
    // gives 0.84.
    drawButtonLabel(context, state.bounds, text, colour, getHoverScale() * labelScale, state.dimWhenBypassed);
}
