#pragma once

#include "ui/framework/programs/ShaderProgramSource.h"

// "flat_color": the whole quad in u_color, greyed while bypassed.
ShaderProgramSource flatColorProgram();
// "tooltip_flat_color": a rounded rectangle filling the quad, corner radius 4 px per 512 px of target width.
ShaderProgramSource tooltipFlatColorProgram();
// "freetype": one glyph quad; attribute 0 is (x, y, u, v), the glyph coverage is the red channel of `text`.
ShaderProgramSource freetypeProgram();
