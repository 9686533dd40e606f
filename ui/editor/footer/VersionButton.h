/*
 * A plain ButtonComponent under its own type, with every inherited constructor.
 */
#pragma once

#include "ui/framework/ButtonComponent.h"

class VersionButton : public ButtonComponent
{
public:
    using ButtonComponent::ButtonComponent;
};
