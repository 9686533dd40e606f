/*
 * Declares two functions for each of ten pad controls: one returns the program's source, and the
 * other takes an OpenGL context and a ShaderCache.
 */
#pragma once

#include "ui/framework/ShaderProgramSource.h"

class ShaderCache;
namespace juce
{
class OpenGLContext;
}

ShaderProgramSource tubePadProgram();
ShaderProgramSource bbdPadProgram();
ShaderProgramSource saturationPadProgram();
ShaderProgramSource pitchShiftPadProgram();
ShaderProgramSource frequencyShiftPadProgram();
ShaderProgramSource bitcrusherPadProgram();
ShaderProgramSource disperserPadProgram();
ShaderProgramSource flangerPadProgram();
ShaderProgramSource chorusPadProgram();
ShaderProgramSource flutterPadProgram();

/* Each add function here shares its stem with a program function above, e.g. addTubeShader and
   tubePadProgram. */
void addTubeShader(juce::OpenGLContext& context, ShaderCache& cache);
void addBbdShader(juce::OpenGLContext& context, ShaderCache& cache);
void addSaturationShader(juce::OpenGLContext& context, ShaderCache& cache);
void addPitchShiftShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFrequencyShiftShader(juce::OpenGLContext& context, ShaderCache& cache);
void addBitcrusherShader(juce::OpenGLContext& context, ShaderCache& cache);
void addDisperserShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFlangerShader(juce::OpenGLContext& context, ShaderCache& cache);
void addChorusShader(juce::OpenGLContext& context, ShaderCache& cache);
void addFlutterShader(juce::OpenGLContext& context, ShaderCache& cache);
