#pragma once

#include "ui/framework/ButtonComponent.h"

#include <memory>

// The keytracking on/off button: a small keyboard icon ("keytrack_button_shader") in the on or the off colour.
// It draws no label; its label is the hover tooltip's text.
class KeytrackingButtonComponent : public ButtonComponent
{
public:
    explicit KeytrackingButtonComponent(UIContext& context);

    // The icon takes the label colour of the current value. Message thread.
    void updateStateColour();
    std::unique_ptr<TooltipInfo> hoverTooltip();
    void renderOpenGL() override;
};
