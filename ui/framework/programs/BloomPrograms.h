#pragma once

#include "ui/framework/programs/ShaderProgramSource.h"

#include <string_view>

// The bloom pass's full-screen vertex stage: attribute 0 `position` (vec2) in normalised device coordinates,
// passed on as the texture coordinate `v_uv`.
extern const std::string_view bloomVertexShader;

// The four programs of the bloom pass. They sample `u_sourceTexture` (texture unit 0) and do not use the widgets'
// fragment preamble.
ShaderProgramSource bloomKawaseDownProgram();
ShaderProgramSource bloomKawaseDownBrightpassProgram();
ShaderProgramSource bloomKawaseUpProgram();
ShaderProgramSource bloomCompositeProgram();
