/*
 * The disperser character's XY pad: the base pad drawn by "disperser_shader".
 */
#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class DisperserPadComponent : public CharacterPadBase
{
public:
    explicit DisperserPadComponent(UIContext& c) : CharacterPadBase(c) { setShaderName("disperser_shader"); }
};
