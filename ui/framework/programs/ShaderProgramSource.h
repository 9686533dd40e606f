#pragma once

#include <string>

// The two GLSL texts of one program and the name it is registered under in the ShaderCache.
struct ShaderProgramSource
{
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
};

// Makes the two texts of one program.
using ProgramSourceFunction = ShaderProgramSource (*)();
