#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

class FlutterPadComponent : public CharacterPadBase
{
public:
    explicit FlutterPadComponent(UIContext& c) : CharacterPadBase(c)
    {
        setShaderName("flutter_shader");
    }

    float rateMinimum = 0.0f;
    float rateMaximum = 0.0f;
};
