#pragma once

// The footer's phase button and mix and oversampling bars, the gain faders with their meters, the modes' strength
// sliders and the keytracking button.

#include "ui/framework/programs/ShaderProgramSource.h"

class ShaderCache;
namespace juce
{
class OpenGLContext;
}

ShaderProgramSource phaseIconProgram();
ShaderProgramSource oversamplingBackgroundProgram();
ShaderProgramSource gainInOutProgram();
ShaderProgramSource strengthSliderProgram();
ShaderProgramSource keytrackButtonProgram();

void addPhaseIconShader(juce::OpenGLContext& context, ShaderCache& cache);
void addOversamplingBackgroundShader(juce::OpenGLContext& context, ShaderCache& cache);
void addGainInOutShader(juce::OpenGLContext& context, ShaderCache& cache);
void addStrengthSliderShader(juce::OpenGLContext& context, ShaderCache& cache);
void addKeytrackButtonShader(juce::OpenGLContext& context, ShaderCache& cache);
