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

void addBasicShader(juce::OpenGLContext& context, ShaderCache& cache);
void addTooltipShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFrequencySliderShader(juce::OpenGLContext& context, ShaderCache& cache);
void addQSliderShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFrequencyRangeSliderShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFrequencyOffsetSliderShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFrequencyDistributionWidthSliderShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFrequencySkewSliderShader(juce::OpenGLContext& context, ShaderCache& cache);
void addQSkewSliderShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFilterSorterButtonShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFoldbackButtonShader(juce::OpenGLContext& context, ShaderCache& cache);
void addDelaySliderShader(juce::OpenGLContext& context, ShaderCache& cache);
void addEqComponentShader(juce::OpenGLContext& context, ShaderCache& cache);
void addSpreadEqPatternShader(juce::OpenGLContext& context, ShaderCache& cache);
void addBellQShader(juce::OpenGLContext& context, ShaderCache& cache);
