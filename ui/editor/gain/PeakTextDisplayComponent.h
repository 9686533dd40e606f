#pragma once

#include "ui/framework/BaseComponent.h"

#include <string>

class LevelMeter;

class PeakTextDisplayComponent : public BaseComponent
{
public:
    explicit PeakTextDisplayComponent(UIContext& context);
    void setTooltip(std::string text);

    const LevelMeter* meterLeft = nullptr;
    const LevelMeter* meterRight = nullptr;
};
