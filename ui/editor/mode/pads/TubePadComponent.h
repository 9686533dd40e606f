/*
 * The tube character's XY pad: the base pad drawn by "tube_shader".
 */
#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class TubePadComponent : public CharacterPadBase
{
public:
    explicit TubePadComponent(UIContext& c) : CharacterPadBase(c) { setShaderName("tube_shader"); }
};
