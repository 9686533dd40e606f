#pragma once

#include "ui/framework/programs/ShaderProgramSource.h"

#include <juce_opengl/juce_opengl.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// The compiled GLSL programs of one OpenGL context by name. Each program is built from the library the first time a
// control asks for it on the render thread, so a context compiles only what its frames draw; the programs are
// released when the context closes (programs never outlive their context), and the next context builds its own.
class ShaderCache
{
public:
    // The programs this cache may build, in order, replacing the earlier library (the built programs stay). Render
    // thread, or before the context is attached.
    void setLibrary(std::vector<ProgramSourceFunction> programs);

    // The program of that name: the one built before in this context, or else built now from the library. nullptr
    // when the library has no such program, or when building it failed: the failure is written to stderr once, and
    // the name is not tried again until clear(). Render thread, context current.
    std::shared_ptr<juce::OpenGLShaderProgram> acquire(juce::OpenGLContext& context, const std::string& name);

    // Builds every program of the library not built yet, in library order, each on its own: one that fails (to be
    // made, compiled or linked) is logged and left out, and the rest are still built. Returns the names of the
    // failed ones ("" for one whose texts could not be made). For tools and tests that check the whole library.
    // Render thread, context current.
    std::vector<std::string> buildAll(juce::OpenGLContext& context);

    // The program is built and stored.
    bool contains(const std::string& name) const;
    // Building the program failed in this context.
    bool hasFailed(const std::string& name) const;

    // Throws std::out_of_range for a name that is not stored.
    std::shared_ptr<juce::OpenGLShaderProgram> get(const std::string& name) const;

    // Compiles the vertex source, then the fragment source, then links; stores the program under the name,
    // replacing an earlier one. On failure writes "compilation/linking of shader '<name>' failed\n<log>\n\n" to
    // stderr and throws std::invalid_argument with that text; nothing is stored then. Render thread, context current.
    void compileAndStore(juce::OpenGLContext& context, const std::string& vertexSource,
                         const std::string& fragmentSource, const std::string& name);

    // Releases every program and forgets the failures. Render thread with the context current (the context-closing
    // step).
    void clear();

    size_t size() const { return programs.size(); }

private:
    // The library's program names in library order ("" for a function that could not make its texts), learnt
    // once on first need; a function that throws is logged then.
    const std::vector<std::string>& libraryNames();
    std::optional<ShaderProgramSource> makeSource(const std::string& name);

    std::vector<ProgramSourceFunction> library;
    std::optional<std::vector<std::string>> names;
    std::unordered_map<std::string, std::shared_ptr<juce::OpenGLShaderProgram>> programs;
    std::set<std::string> failed;
};
