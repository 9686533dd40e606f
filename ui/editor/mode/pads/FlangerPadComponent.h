/*
 * The flanger pad: a phase-animated pad drawn by "flanger_shader".
 */
#pragma once

#include "ui/editor/mode/pads/PhasePadComponent.h"

class FlangerPadComponent : public PhasePadComponent
{
public:
    explicit FlangerPadComponent(UIContext& c) : PhasePadComponent(c) { setShaderName("flanger_shader"); }
};
