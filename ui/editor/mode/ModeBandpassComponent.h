#pragma once

#include "ui/framework/BaseComponent.h"

struct MuteSoloTable;

class ModeBandpassComponent : public BaseComponent
{
public:
    explicit ModeBandpassComponent(UIContext& context);

    const MuteSoloTable* muteSoloTable = nullptr;
    int modeIndex = 0;
};
