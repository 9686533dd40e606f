#include "ui/editor/gain/PeakTextDisplayComponent.h"

#include "ui/framework/text/ControlLabel.h"

PeakTextDisplayComponent::PeakTextDisplayComponent(UIContext& services) : BaseComponent(services, {}) {}

void PeakTextDisplayComponent::setTooltip(const std::string& text)
{
    setHoverTooltipFunction([this, text] {
        return makeFixedTooltip(*this, text, tooltipFacing, tooltipWidthFactor, tooltipHeightFactor,
                                tooltipXOffsetFactor, tooltipYOffsetFactor);
    });
}
