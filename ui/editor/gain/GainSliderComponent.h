#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

#include <atomic>
#include <string>

class LevelMeter;

class GainSliderComponent : public SliderComponent
{
public:
    explicit GainSliderComponent(UIContext& context);
    void setTooltip(const std::string& text);

    GuardedValue<Color> backgroundColor {Color(0.035f, 0.027f, 0.035f, 1.0f)};
    GuardedValue<Color> gridLineColor {Color(0.4f, 0.4f, 0.4f, 1.0f)};
    std::atomic<const LevelMeter*> meterLeft {nullptr};
    std::atomic<const LevelMeter*> meterRight {nullptr};
};
