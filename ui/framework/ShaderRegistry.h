#pragma once

#include "ui/framework/ShaderProgramSource.h"

#include <string>
#include <vector>

class ShaderCache;
namespace juce
{
class OpenGLContext;
}

// Every program of the interface, in registration order. Offline tools and tests read the texts from here.
std::vector<ShaderProgramSource> allShaderProgramSources();

// Builds every program into the cache, in registration order. Run on the render thread first at every context
// creation. A program that fails to build is logged (by the cache) and left out; the others are still built.
// Returns the names of the programs that failed.
std::vector<std::string> registerAllShaders(juce::OpenGLContext& context, ShaderCache& cache);
