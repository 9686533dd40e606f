#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

#include <string>

class LevelMeter;

class GainSliderComponent : public SliderComponent
{
public:
    explicit GainSliderComponent(UIContext& context);
    void setTooltip(std::string text);

    GuardedValue<Color> backgroundColor {Color(0.035f, 0.027f, 0.035f, 1.0f)};
    GuardedValue<Color> gridLineColor {Color(0.4f, 0.4f, 0.4f, 1.0f)};
    const LevelMeter* meterLeft = nullptr;
    const LevelMeter* meterRight = nullptr;
};
