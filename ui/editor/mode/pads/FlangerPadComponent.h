#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class FlangerPadComponent : public CharacterPadBase
{
public:
    explicit FlangerPadComponent(UIContext& c) : CharacterPadBase(c)
    {
        setShaderName("flanger_shader");
    }

    float rateMinimum = 0.0f;
    float rateMaximum = 0.0f;
};
