#include "ui/editor/gain/GainSliderComponent.h"

#include "ui/framework/text/ControlLabel.h"

GainSliderComponent::GainSliderComponent(UIContext& services) : SliderComponent(services)
{
    dragMode = 1;
    deadFraction = 0.16f;
}

void GainSliderComponent::setTooltip(const std::string& text)
{
    setHoverTooltipFunction([this, text] {
        return makeFixedTooltip(*this, text, tooltipFacing, tooltipWidthFactor, tooltipHeightFactor,
                                tooltipXOffsetFactor, tooltipYOffsetFactor);
    });
}
