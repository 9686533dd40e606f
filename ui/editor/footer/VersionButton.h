#pragma once

#include "ui/framework/ButtonComponent.h"

// The footer's version label: a button whose quad stays transparent, so only the version text shows. What a click
// does is up to its owner (onClick).
class VersionButton : public ButtonComponent
{
public:
    using ButtonComponent::ButtonComponent;
};
