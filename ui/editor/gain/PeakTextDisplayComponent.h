#pragma once

#include "ui/framework/BaseComponent.h"

#include <atomic>
#include <string>

class LevelMeter;

class PeakTextDisplayComponent : public BaseComponent
{
public:
    explicit PeakTextDisplayComponent(UIContext& context);
    void setTooltip(const std::string& text);

    std::atomic<const LevelMeter*> meterLeft {nullptr};
    std::atomic<const LevelMeter*> meterRight {nullptr};
};
