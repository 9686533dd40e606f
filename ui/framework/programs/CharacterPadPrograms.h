#pragma once

// The ten character pads: each draws a small picture of its character driven by the pad's two values, marks the
// values with a white ring, and shares one frame (hover and press scales, rounded background, greyed when bypassed).

#include "ui/framework/programs/ShaderProgramSource.h"

ShaderProgramSource tubePadProgram();
ShaderProgramSource bbdPadProgram();
ShaderProgramSource saturationPadProgram();
ShaderProgramSource pitchShiftPadProgram();
ShaderProgramSource frequencyShiftPadProgram();
ShaderProgramSource bitcrusherPadProgram();
ShaderProgramSource disperserPadProgram();
ShaderProgramSource flangerPadProgram();
ShaderProgramSource chorusPadProgram();
ShaderProgramSource flutterPadProgram();
