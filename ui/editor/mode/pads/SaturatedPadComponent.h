#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class SaturatedPadComponent : public CharacterPadBase
{
public:
    explicit SaturatedPadComponent(UIContext& c) : CharacterPadBase(c)
    {
        setShaderName("saturation_shader");
    }

    float driveMinimum = 0.1f;
    float driveMaximum = 4.0f;
};
