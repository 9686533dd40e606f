#pragma once

// The programs that draw band-pass curves from a 1024 x 1 float texture on unit 0 ("tesselDisplay": the three
// modes' curves in red, green and blue; "bandpassComponentShader": one mode's curve in green; each texel a height
// code 0..1, 0.5 being 0 dB), and the XY pad "xy_pad", which no control draws.

#include "ui/framework/programs/ShaderProgramSource.h"

ShaderProgramSource tesselDisplayProgram();
ShaderProgramSource bandpassComponentProgram();
ShaderProgramSource xyPadProgram();
