#pragma once

#include "ui/framework/programs/ShaderProgramSource.h"

#include <vector>

// Every program the editor may draw with, in registration order: the framework's widget programs, then each
// character's pad program in the characters table's order. The top level hands it to its ShaderCache, which builds
// a program when a control first draws with it.
std::vector<ProgramSourceFunction> editorPrograms();

// The texts of all those programs, in that order (offline tools and tests).
std::vector<ShaderProgramSource> allShaderProgramSources();
