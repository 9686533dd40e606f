#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

class OversamplingSliderComponent : public SliderComponent
{
public:
    explicit OversamplingSliderComponent(UIContext& context);

    GuardedValue<Color> backgroundColour {Color(0.0f, 0.0f, 0.0f, 1.0f)};
    GuardedValue<Color> barColour {Color(0.5f, 0.5f, 0.5f, 1.0f)};
    GuardedValue<Color> textColour {Color(1.0f, 1.0f, 1.0f, 1.0f)};
};
