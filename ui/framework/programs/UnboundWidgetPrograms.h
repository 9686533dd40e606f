#pragma once

// Programs that belong to the library and are built with it although no control of the editor draws with them.

#include "ui/framework/programs/ShaderProgramSource.h"

class ShaderCache;
namespace juce
{
class OpenGLContext;
}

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

void addFrequencyDistributionWidthSliderShader(juce::OpenGLContext& context, ShaderCache& cache);
