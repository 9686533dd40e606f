#include "ui/framework/gl/ShaderCache.h"

#include <iostream>
#include <stdexcept>

bool ShaderCache::contains(const std::string& name) const
{
    return programs.find(name) != programs.end();
}

std::shared_ptr<juce::OpenGLShaderProgram> ShaderCache::get(const std::string& name) const
{
    return programs.at(name);
}

void ShaderCache::compileAndStore(juce::OpenGLContext& context, const std::string& vertexSource,
                                  const std::string& fragmentSource, const std::string& name)
{
    auto program = std::make_shared<juce::OpenGLShaderProgram>(context);
    const bool built =
        program->addVertexShader(vertexSource) && program->addFragmentShader(fragmentSource) && program->link();
    if (!built)
    {
        const std::string message =
            "compilation/linking of shader '" + name + "' failed\n" + program->getLastError().toStdString() + "\n\n";
        std::cerr << message << std::flush;
        throw std::invalid_argument(message);
    }
    programs[name] = std::move(program);
}

void ShaderCache::clear()
{
    programs.clear();
}
