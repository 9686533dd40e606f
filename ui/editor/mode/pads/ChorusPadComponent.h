/*
 * The chorus pad: a phase-animated pad drawn by "chorus_shader", showing a hand cursor on hover.
 */
#pragma once

#include "ui/editor/mode/pads/PhasePadComponent.h"

class ChorusPadComponent : public PhasePadComponent
{
public:
    explicit ChorusPadComponent(UIContext& c) : PhasePadComponent(c)
    {
        setShaderName("chorus_shader");
        useHandCursor = true;
    }
};
