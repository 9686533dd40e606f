#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class PitchShiftPadComponent : public CharacterPadBase
{
public:
    explicit PitchShiftPadComponent(UIContext& c) : CharacterPadBase(c)
    {
        setShaderName("pitch_shift_shader");
    }
};
