/*
 * The BBD character's XY pad: the base pad drawn by "bbd_shader".
 */
#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class BBDPadComponent : public CharacterPadBase
{
public:
    explicit BBDPadComponent(UIContext& c) : CharacterPadBase(c) { setShaderName("bbd_shader"); }
};
