/*
 * A button that steps through the integer states 0..maxState on each release and draws only its
 * label, whose text and colour can depend on the state. When bound, the parameter's range sets
 * maxState and its value sets the starting state. Clicks go out through the attachment as complete
 * gestures, and changes come back through its callback into state and onStateChange. The per-state
 * functions sit in GuardedValue because renderOpenGL calls them on the render thread.
 */
#include "ui/framework/CycleButtonComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/text/ControlLabel.h"

#include <algorithm>
#include <stdexcept>

CycleButtonComponent::CycleButtonComponent(UIContext& c) : BaseComponent(c, {})
{
    componentColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    useHandCursor = true;
    setShaderName("flat_color");
}

CycleButtonComponent::~CycleButtonComponent()
{
    onClick = nullptr;
    onStateChange = nullptr;
    colourForState = nullptr;
    labelForState = nullptr;
    attachment.reset();
}

void CycleButtonComponent::connectToApvtsParameter(const APVTSInterface& apvts, const std::string& parameterId)
{
    auto* parameter = apvts.getParameter(parameterId);
    if (parameter == nullptr)
        throw std::invalid_argument("cannot bind cycle button to parameter with name '" + parameterId + "'");
    attachment = std::make_unique<EditorParameterAttachment>(
        *parameter,
        [this](float value)
        {
            // Truncates the incoming value to a state number.
            state = static_cast<int>(value);
            onStateChange(state);
        },
        apvts.getUndoManager());

    const auto& range = parameter->getNormalisableRange();
    // Maps the normalised value back into the range and snaps it: for a range 0..3 with step 1,
    // 0.66 gives 1.98, which snaps to 2, so the state is 2.
    state =
        static_cast<int>(range.snapToLegalValue(range.convertFrom0to1(std::clamp(parameter->getValue(), 0.0f, 1.0f))));
    // This check runs after the attachment and state are set, so both remain when it throws.
    if (static_cast<int>(range.start) != 0)
        throw std::invalid_argument("currently no support for cycle buttons with start value != 0");
    // An end of 3 gives four states, 0 to 3.
    maxState = static_cast<int>(range.end);
    label = parameter->getName(1024).toStdString();
    onStateChange(state);
    repaint();
}

void CycleButtonComponent::setTooltip(const std::string& text)
{
    setHoverTooltipFunction([this, text] { return fixedTooltip(text); });
}

void CycleButtonComponent::setOnStateChange(std::function<void(int)> function)
{
    onStateChange = std::move(function);
}

void CycleButtonComponent::setLabelForState(std::function<std::string(int)> function)
{
    labelForState = std::move(function);
}

void CycleButtonComponent::setColourForState(std::function<Color(int)> function)
{
    colourForState = std::move(function);
    repaint();
}

void CycleButtonComponent::mouseUp(const juce::MouseEvent& event)
{
    BaseComponent::mouseUp(event);
    // Wraps past the last state: with maxState 3, state 3 steps to 0.
    int next = state + 1;
    if (next > maxState)
        next = 0;
    state = next;
    // When unbound, only state changes here and onStateChange is not called.
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture(static_cast<float>(next));
    onClick();
    repaint();
}

void CycleButtonComponent::renderOpenGL()
{
    // Takes the snapshot without calling BaseComponent::renderOpenGL, so no quad is drawn, only
    // the label.
    takeDrawState();
    const auto text = label.get();
    if (text.empty())
        return;
    // Reads the state once, so the label and colour come from the same state even if a click
    // changes it during the draw.
    const int current = state;
    const auto labelFunction = labelForState.get();
    const auto colourFunction = colourForState.get();
    const auto& drawn = drawState();
    // A set colourForState replaces labelColour entirely; the result is then brightened for hover
    // or press.
    const Color colour = colourFunction ? colourFunction(current) : labelColour.get();
    drawButtonLabel(context, drawn.bounds, labelFunction ? labelFunction(current) : text,
                    brightened(colour, labelBrightness(drawn.mouseDown, drawn.mouseOver)), getHoverScale(),
                    drawn.dimWhenBypassed);
}
