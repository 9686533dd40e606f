#pragma once

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <string>
#include <unordered_map>

// The registry of compiled GLSL programs by name. Filled on the render thread when the OpenGL context is created,
// read by the controls while they draw, emptied when the context closes (programs never outlive their context).
class ShaderCache
{
public:
    bool contains(const std::string& name) const;

    // Throws std::out_of_range for a name that is not stored.
    std::shared_ptr<juce::OpenGLShaderProgram> get(const std::string& name) const;

    // Compiles the vertex source, then the fragment source, then links; stores the program under the name,
    // replacing an earlier one. On failure writes "compilation/linking of shader '<name>' failed\n<log>\n\n" to
    // stderr and throws std::invalid_argument with that text; nothing is stored then. Render thread, context current.
    void compileAndStore(juce::OpenGLContext& context, const std::string& vertexSource,
                         const std::string& fragmentSource, const std::string& name);

    // Releases every program. Render thread with the context current (the context-closing step).
    void clear();

    size_t size() const { return programs.size(); }

private:
    std::unordered_map<std::string, std::shared_ptr<juce::OpenGLShaderProgram>> programs;
};
