#include "support/GLTestWindow.h"
#include "tests/ui/editor/EditorHarness.h"
#include "ui/editor/EditorPrograms.h"
#include "ui/editor/mode/CharacterTable.h"
#include "ui/framework/programs/UnboundWidgetPrograms.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// The names of the library's programs that the editor's cache holds now, read on the render thread.
std::set<std::string> builtPrograms(EditorHarness& harness)
{
    std::set<std::string> built;
    harness.editor->getOpenGLContext().executeOnGLThread(
        [&](juce::OpenGLContext&)
        {
            for (const auto& source : allShaderProgramSources())
                if (harness.view().shaderCache().contains(source.name))
                    built.insert(source.name);
        },
        true);
    return built;
}

void showCharacter(EditorHarness& harness, const std::string& mode, int character)
{
    auto& parameter = harness.parameter("Mode " + mode + " Character");
    parameter.setValueNotifyingHost(parameter.convertTo0to1(static_cast<float>(character)));
    pumpMessagesUntil([] { return false; }, 100);
}
} // namespace

// A context builds the programs its frames draw with, when they first draw, and no other: none of the programs no
// control draws with, and of the character pads only those of the characters shown so far, each under the program
// that the characters table names for it.
TEST(EditorPrograms, AContextBuildsOnlyWhatItsFramesDraw)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    removeEditorSettings();
    EditorHarness harness;
    ASSERT_TRUE(harness.open()) << "the editor got no OpenGL 4.1 context";
    // Every panel starts at the first character.
    std::set<size_t> shown;
    for (size_t character = 0; character < numCharacters; ++character)
    {
        SCOPED_TRACE("after showing character " + std::to_string(character) + " in mode B");
        showCharacter(harness, "B", static_cast<int>(character));
        shown.insert(character);
        harness.render();
        const auto built = builtPrograms(harness);
        for (const auto& name : { "flat_color", "freetype", "bandpassComponentShader", "bloom_composite" })
            EXPECT_EQ(built.count(name), 1u) << name;
        for (const auto makeSource : { basicProgram, tooltipProgram, frequencySliderProgram, delaySliderProgram,
                                       eqComponentProgram, bellQProgram })
            EXPECT_EQ(built.count(makeSource().name), 0u) << makeSource().name << " is drawn by no control";
        for (size_t k = 0; k < numCharacters; ++k)
        {
            const auto name = characterTable()[k].program().name;
            EXPECT_EQ(built.count(name), shown.count(k)) << name;
        }
    }
    harness.close();
    EXPECT_EQ(harness.probe->takeGLErrors(), std::vector<std::string>{});
    removeEditorSettings();
}
