/*
 * Builds a channel bypass button whose tooltip and drawn letter follow the processing-mode
 * parameter. The parameter is read afresh each time one of them is needed, so a mode change shows
 * at the next hover or frame.
 */
#include "ui/editor/footer/BypassChannelButtonComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "ui/framework/text/ControlLabel.h"

BypassChannelButtonComponent::BypassChannelButtonComponent(UIContext& c)
    : ButtonComponent(c), processingMode(c.apvts.getParameter(parameterId(GlobalParameterId::processingMode)))
{
    setTooltipPlacement(0, 3.5f, 1.0f, 0.0f, 0.0f);
    setHoverTooltipFunction([this] { return hoverTooltip(); });
}

std::string BypassChannelButtonComponent::channelName() const
{
    const auto names = channelNames.get();
    // Without a processing-mode parameter, the left/right name [0] is used; a parameter value
    // above 0.5 picks the mid/side name [1].
    return processingMode != nullptr && processingMode->getValue() > 0.5f ? names[1] : names[0];
}

std::unique_ptr<TooltipInfo> BypassChannelButtonComponent::hoverTooltip()
{
    return fixedTooltip("Bypass " + channelName());
}

void BypassChannelButtonComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
    const auto& state = drawState();
    const auto name = channelName();
    // An empty name or a hidden button leaves only what the base class drew.
    if (name.empty() || !state.visible)
        return;

    // The label colour is chosen by state, greyed under bypass, then brightened for hover or
    // press, in that order.
    Color colour = currentValue >= 0.5f ? labelColorOn.get() : labelColorOff.get();
    colour = greyedWhenBypassed(colour, state);
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    drawControlText(context, state.bounds, name, colour, getHoverScale(), state.dimWhenBypassed);
}
