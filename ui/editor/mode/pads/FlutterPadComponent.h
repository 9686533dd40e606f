/*
 * The flutter pad: a phase-animated pad drawn by "flutter_shader".
 */
#pragma once

#include "ui/editor/mode/pads/PhasePadComponent.h"

class FlutterPadComponent : public PhasePadComponent
{
public:
    explicit FlutterPadComponent(UIContext& c) : PhasePadComponent(c) { setShaderName("flutter_shader"); }
};
