#pragma once

#include "ui/framework/BaseComponent.h"

// A flat panel in its colour, drawn with "flat_color"; it gives no glow.
class BackgroundComponent : public BaseComponent
{
public:
    explicit BackgroundComponent(UIContext& context);
};
