#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class ChorusPadComponent : public CharacterPadBase
{
public:
    explicit ChorusPadComponent(UIContext& c) : CharacterPadBase(c)
    {
        setShaderName("chorus_shader");
    }

    float rateMinimum = 0.0f;
    float rateMaximum = 0.0f;
};
