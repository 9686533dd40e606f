#pragma once

#include "ui/framework/ButtonComponent.h"

// The toggle of "All Modes Link": a link icon ("linkIconShader") and the label "Link", both in the on colour
// while linking is on and in the off colour while it is off.
class LinkButtonComponent : public ButtonComponent
{
public:
    explicit LinkButtonComponent(UIContext& context);

    // The state hook: the icon takes the label colour of the current value. Message thread.
    void updateStateColour();
    void resized() override;
};
