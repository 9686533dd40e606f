/*
 * The frequency shift character's XY pad: the base pad drawn by "frequency_shift_shader".
 */
#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class FrequencyShiftPadComponent : public CharacterPadBase
{
public:
    explicit FrequencyShiftPadComponent(UIContext& c) : CharacterPadBase(c) { setShaderName("frequency_shift_shader"); }
};
