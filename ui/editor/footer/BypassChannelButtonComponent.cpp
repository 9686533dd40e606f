#include "ui/editor/footer/BypassChannelButtonComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/text/ControlLabel.h"

BypassChannelButtonComponent::BypassChannelButtonComponent(UIContext& c) : ButtonComponent(c)
{
    setTooltipPlacement(0, 3.5f, 1.0f, 0.0f, 0.0f);
    setHoverTooltipFunction([this] { return hoverTooltip(); });
}

std::string BypassChannelButtonComponent::channelName() const
{
    const auto* mode = context.apvts.getParameter("Processing Mode");
    const auto names = channelNames.get();
    return mode != nullptr && mode->getValue() > 0.5f ? names[1] : names[0];
}

std::unique_ptr<TooltipInfo> BypassChannelButtonComponent::hoverTooltip()
{
    return makeFixedTooltip(*this, "Bypass " + channelName(), tooltipFacing, tooltipWidthFactor, tooltipHeightFactor,
                            tooltipXOffsetFactor, tooltipYOffsetFactor);
}

void BypassChannelButtonComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
    const auto& state = drawState();
    const auto name = channelName();
    if (name.empty() || !state.visible)
        return;

    Color colour = currentValue >= 0.5f ? labelColorOn.get() : labelColorOff.get();
    const auto* bypass = context.apvts.getParameter("Bypass");
    if (state.dimWhenBypassed && bypass != nullptr && bypass->getValue() > 0.5f)
        colour = colour.toGreyscale();
    colour = brightened(colour, labelBrightness(state.mouseDown, state.mouseOver));
    drawControlText(context, state.bounds, name, colour, getHoverScale(), state.dimWhenBypassed);
}
