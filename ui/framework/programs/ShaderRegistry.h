#pragma once

#include "ui/framework/programs/ShaderProgramSource.h"

#include <string>
#include <vector>

class ShaderCache;
namespace juce
{
class OpenGLContext;
}

// Makes the two texts of one program.
using ProgramSourceFunction = ShaderProgramSource (*)();

// Every program of the interface, in registration order. Offline tools and tests read the texts from here.
std::vector<ShaderProgramSource> allShaderProgramSources();

// Builds every program into the cache, in registration order. Run on the render thread first at every context
// creation. A program that fails to build is logged (by the cache) and left out; the others are still built.
// Returns the names of the programs that failed.
std::vector<std::string> registerAllShaders(juce::OpenGLContext& context, ShaderCache& cache);

// Builds the given programs in order, each on its own: one that fails (to be made, compiled or linked) is logged
// and left out, and the rest are still built. Returns the names of the failed ones.
std::vector<std::string> buildShaderPrograms(juce::OpenGLContext& context, ShaderCache& cache,
                                             const std::vector<ProgramSourceFunction>& programs);
