#pragma once

// The ten character pads: each draws a small picture of its character driven by the pad's two values, marks the
// values with a white ring, and shares one frame (hover and press scales, rounded background, greyed when bypassed).

#include "ui/framework/programs/ShaderProgramSource.h"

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
