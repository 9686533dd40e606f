#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class BitcrusherPadComponent : public CharacterPadBase
{
public:
    explicit BitcrusherPadComponent(UIContext& c) : CharacterPadBase(c)
    {
        setShaderName("bitcrusher_shader");
    }
};
