#pragma once

// Programs that belong to the library although no control of the editor draws with them: an editor's context never
// builds them; the tests that build the whole library compile and draw them.

#include "ui/framework/programs/ShaderProgramSource.h"

ShaderProgramSource basicProgram();
ShaderProgramSource tooltipProgram();
ShaderProgramSource frequencySliderProgram();
ShaderProgramSource qSliderProgram();
ShaderProgramSource frequencyRangeSliderProgram();
ShaderProgramSource frequencyOffsetSliderProgram();
ShaderProgramSource frequencyDistributionWidthSliderProgram();
ShaderProgramSource frequencySkewSliderProgram();
ShaderProgramSource qSkewSliderProgram();
ShaderProgramSource filterSorterButtonProgram();
ShaderProgramSource foldbackButtonProgram();
ShaderProgramSource delaySliderProgram();
ShaderProgramSource eqComponentProgram();
ShaderProgramSource spreadEqPatternProgram();
ShaderProgramSource bellQProgram();
