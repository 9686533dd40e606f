/*
 * Collects the shader program factories the editor can use and, for tools and tests, calls each
 * one to get its source texts.
 */
#include "ui/editor/EditorPrograms.h"

#include "ui/editor/mode/CharacterTable.h"
#include "ui/framework/programs/ShaderRegistry.h"

std::vector<ProgramSourceFunction> editorPrograms()
{
    auto programs = widgetPrograms();
    // Each character table entry adds its program after all the widget programs.
    for (const auto& character : characterTable())
        programs.push_back(character.program);
    return programs;
}

std::vector<ShaderProgramSource> allShaderProgramSources()
{
    std::vector<ShaderProgramSource> sources;
    for (const auto makeSource : editorPrograms())
        sources.push_back(makeSource());
    return sources;
}
