/*
 * Builds GLSL programs on demand from a list of source functions. The names are learnt by calling
 * each function once and are then cached. A name's position in that list picks the function that
 * makes its texts, and acquire compiles and links the program, storing it by name or recording the
 * name as failed. Stored programs and failures last until clear; setLibrary only forgets the
 * cached names.
 */
#include "ui/framework/gl/ShaderCache.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <stdexcept>

void ShaderCache::setLibrary(std::vector<ProgramSourceFunction> programsToOffer)
{
    library = std::move(programsToOffer);
    names.reset();
}

const std::vector<std::string>& ShaderCache::libraryNames()
{
    if (names.has_value())
        return *names;
    names.emplace();
    // Each function is called only to learn its name; makeSource calls it again for the texts when
    // the program is built.
    for (const auto makeSource : library)
    {
        try
        {
            names->push_back(makeSource().name);
        }
        catch (const std::exception& e)
        {
            std::cerr << "a program of the library could not be made: " << e.what() << "\n";
            // The empty placeholder keeps names aligned with library positions, which makeSource's
            // index relies on.
            names->emplace_back();
        }
        catch (...)
        {
            std::cerr << "a program of the library could not be made\n";
            names->emplace_back();
        }
    }
    return *names;
}

std::optional<ShaderProgramSource> ShaderCache::makeSource(const std::string& name)
{
    // Rejecting "" keeps the placeholders of failing functions from ever matching.
    if (name.empty())
        return std::nullopt;
    const auto& known = libraryNames();
    // With duplicate names, the first library entry wins.
    const auto found = std::find(known.begin(), known.end(), name);
    if (found == known.end())
        return std::nullopt;
    return library[static_cast<size_t>(found - known.begin())]();
}

std::shared_ptr<juce::OpenGLShaderProgram> ShaderCache::acquire(juce::OpenGLContext& context, const std::string& name)
{
    if (const auto stored = programs.find(name); stored != programs.end())
        return stored->second;
    // A failed name returns nullptr without a rebuild; an unknown name is not recorded and is
    // searched again on each call.
    if (failed.count(name) != 0)
        return nullptr;
    try
    {
        const auto source = makeSource(name);
        if (!source.has_value())
            return nullptr;
        compileAndStore(context, source->vertexSource, source->fragmentSource, name);
        return programs.at(name);
    }
    catch (const std::invalid_argument&)
    {
        // compileAndStore has written the compiler's log.
    }
    catch (const std::exception& e)
    {
        std::cerr << "program '" << name << "' could not be built: " << e.what() << "\n";
    }
    catch (...)
    {
        std::cerr << "program '" << name << "' could not be built\n";
    }
    // Reached only after a catch, so every thrown failure is recorded and not retried.
    failed.insert(name);
    return nullptr;
}

std::vector<std::string> ShaderCache::buildAll(juce::OpenGLContext& context)
{
    std::vector<std::string> failedNames;
    for (const auto& name : libraryNames())
        if (name.empty() || acquire(context, name) == nullptr)
            failedNames.push_back(name);
    return failedNames;
}

bool ShaderCache::contains(const std::string& name) const
{
    return programs.find(name) != programs.end();
}

bool ShaderCache::hasFailed(const std::string& name) const
{
    return failed.count(name) != 0;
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
    // Stored only after a successful compile and link, so programs never holds a half-built
    // program.
    programs[name] = std::move(program);
}

void ShaderCache::clear()
{
    programs.clear();
    failed.clear();
}
