#pragma once

// The header's menu button and preset arrows, the preset menu's scroll slider and the link button.

#include "ui/framework/programs/ShaderProgramSource.h"

ShaderProgramSource menuIconProgram();
ShaderProgramSource presetMenuSliderProgram();
ShaderProgramSource presetLeftProgram();
ShaderProgramSource presetRightProgram();
ShaderProgramSource linkIconProgram();
