#pragma once

#include "ui/framework/ButtonComponent.h"

#include <cstdint>
#include <functional>

class TopLevelComponentInterface;

class ProcessingModeButtonComponent : public ButtonComponent
{
public:
    explicit ProcessingModeButtonComponent(TopLevelComponentInterface& topLevel);
    void setStateRestoreSource(std::function<std::uint64_t()> count, std::function<bool()> underWay);

private:
    std::function<std::uint64_t()> restoreCount;
    std::function<bool()> restoreUnderWay;
};
