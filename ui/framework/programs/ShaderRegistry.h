#pragma once

#include "ui/framework/programs/ShaderProgramSource.h"

#include <vector>

// The framework's widget programs in registration order: every program of the library but the character pads',
// which the editor adds from its characters table. A ShaderCache builds each one when a control first draws with it.
const std::vector<ProgramSourceFunction>& widgetPrograms();
