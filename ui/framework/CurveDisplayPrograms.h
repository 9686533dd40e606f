/*
 * Declares the program sources and cache-registration functions for the tessel display, bandpass
 * component and XY pad controls.
 */
#pragma once

#include "ui/framework/ShaderProgramSource.h"

class ShaderCache;
namespace juce
{
class OpenGLContext;
}

ShaderProgramSource tesselDisplayProgram();
ShaderProgramSource bandpassComponentProgram();
ShaderProgramSource xyPadProgram();

void addTesselDisplayShader(juce::OpenGLContext& context, ShaderCache& cache);
void addBandpassComponentShader(juce::OpenGLContext& context, ShaderCache& cache);
void addXyPadShader(juce::OpenGLContext& context, ShaderCache& cache);
