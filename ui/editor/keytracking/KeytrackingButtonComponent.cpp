/*
 * Shows the keytracking button as an icon whose colour follows its value and whose tooltip repeats
 * its label.
 */
#include "ui/editor/keytracking/KeytrackingButtonComponent.h"

#include "ui/framework/text/ControlLabel.h"

KeytrackingButtonComponent::KeytrackingButtonComponent(UIContext& c) : ButtonComponent(c)
{
    setTooltipPlacement(0, 2.5f, 1.0f, 0.0f, 0.0f);
    setHoverTooltipFunction([this] { return hoverTooltip(); });
    setShaderName("keytrack_button_shader");
    // Each state change recolours the icon; a value of 0.5 or more counts as on.
    onStateChange = [this] { updateStateColour(); };
}

void KeytrackingButtonComponent::updateStateColour()
{
    componentColor = currentValue >= 0.5f ? labelColorOn.get() : labelColorOff.get();
    publishRenderState();
}

std::unique_ptr<TooltipInfo> KeytrackingButtonComponent::hoverTooltip()
{
    return fixedTooltip(label.get());
}

void KeytrackingButtonComponent::renderOpenGL()
{
    // Goes straight to BaseComponent's drawing, passing over any ButtonComponent drawing, so only
    // the icon is drawn.
    BaseComponent::renderOpenGL();
}
