#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

#include <atomic>

class NumberSliderComponent : public SliderComponent
{
public:
    explicit NumberSliderComponent(UIContext& context);

    GuardedValue<Color> backgroundColour {Color(0.0f, 0.0f, 0.0f, 1.0f)};
    GuardedValue<Color> enabledColour {Color(1.0f, 1.0f, 1.0f, 1.0f)};
    GuardedValue<Color> disabledColour {Color(0.2f, 0.2f, 0.2f, 1.0f)};
    std::atomic<bool> enabled {true};
};
