/*
 * Checks the GLSL text that the programs are built from. Each snippet must start with its own
 * comment line, end with a newline and define its listed functions. The preamble must open with
 * the version line and declare the standard uniforms and both outputs in a fixed order. Assembly
 * must be plain joining of preamble, snippets and body, and a repeated snippet must throw. The
 * registration table must hold unique names with a few fixed in order. Finally, every registered
 * program is written to a temporary folder and must pass glslangValidator; a deliberately broken
 * text must fail it.
 */
#include "ui/framework/programs/BasicWidgetPrograms.h"
#include "ui/editor/EditorPrograms.h"
#include "ui/framework/programs/ShaderSources.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <set>

namespace
{
// Pairs a snippet with the comment line its text must start with and with the function signature
// prefixes that must appear in it.
struct SnippetCase
{
    ShaderSnippet snippet;
    const char* comment;
    std::vector<const char*> functions;
};

// Each `functions` entry ends at the opening parenthesis, so a match means the function is defined
// and not just mentioned in a comment.
const std::vector<SnippetCase> snippetCases{
    { ShaderSnippet::tween, "fragmentShaderTweenFunction", { "float getTweenValue(" } },
    { ShaderSnippet::greyscale,
      "fragmentShaderColorToGreyscaleFunction",
      { "vec4 to_greyscale(", "vec4 to_greyscale_if_bypassed(" } },
    { ShaderSnippet::line,
      "fragmentShaderLineFunction",
      { "float dashed_segment(", "float line(", "float line_smooth(", "float lineDashed(", "float segment(" } },
    { ShaderSnippet::transform,
      "fragmentShaderTransformFunction",
      { "vec2 getTransform(", "vec2 getTransformWithRatio(" } },
    { ShaderSnippet::rectangleSdf,
      "fragmentShaderRectangleSdfFunction",
      { "float RectangleSDF(", "float RectangleOutlineSDF(" } },
    { ShaderSnippet::ringSdf, "fragmentShaderRingSdfFunction", { "float ring(" } },
    { ShaderSnippet::spline, "fragmentShaderSplineFunction", { "float dot2(", "float cro(", "float sdBezier(" } },
    { ShaderSnippet::blend, "fragmentShaderBlendFunction", { "vec4 blendNormal(" } },
    { ShaderSnippet::distanceToLineSegment, "fragmentShaderDistanceToLineSegment", { "float distanceToLineSegment(" } },
};
} // namespace

TEST(ShaderSources, SnippetsStartWithTheirCommentLineAndDefineTheirFunctions)
{
    for (const auto& c : snippetCases)
    {
        const std::string text(snippetSource(c.snippet));
        SCOPED_TRACE(c.comment);
        // `rfind(x, 0) == 0` is a prefix test. The snippet has to begin with a newline, then "// "
        // and the comment, then another newline, so joining never attaches the comment to the
        // previous text's last line.
        EXPECT_EQ(text.rfind(std::string("\n// ") + c.comment + "\n", 0), 0u);
        // A final newline lets the next snippet or the body start on a fresh line.
        EXPECT_EQ(text.back(), '\n');
        for (const auto* function : c.functions)
            EXPECT_NE(text.find(function), std::string::npos) << function;
        // Only the greyscale snippet writes the glow output.
        EXPECT_EQ(text.find("bloomColor =") != std::string::npos, c.snippet == ShaderSnippet::greyscale);
    }
}

TEST(ShaderSources, PreambleDeclaresTheStandardUniformsAndBothOutputs)
{
    // The checks below require that the preamble starts with "#version 410 core" and ends with a
    // newline.
    const std::string preamble(fragmentShaderPreamble);
    EXPECT_EQ(preamble.rfind("#version 410 core\n", 0), 0u);
    const std::vector<std::string> declarations{ "uniform vec4 u_component_bounds;",
                                                 "uniform vec2 u_resolution;",
                                                 "uniform float u_renderingScale;",
                                                 "uniform float u_custom_ui_scaling;",
                                                 "uniform float u_time;",
                                                 "uniform vec4 u_color;",
                                                 "uniform int u_isMouseOver;",
                                                 "uniform float u_timeSinceMouseOverChanged;",
                                                 "uniform int u_isMouseDown;",
                                                 "uniform float u_isBypassed;",
                                                 "uniform float u_bloomFactor;",
                                                 "layout(location = 0) out vec4 color;",
                                                 "layout(location = 1) out vec4 bloomColor;" };
    // Each search starts where the previous declaration was found, so a declaration that appears
    // only before its predecessor counts as missing.
    size_t position = 0;
    for (const auto& declaration : declarations)
    {
        const auto found = preamble.find(declaration, position);
        ASSERT_NE(found, std::string::npos) << declaration << " missing or out of order";
        position = found;
    }
    EXPECT_EQ(preamble.back(), '\n');
    EXPECT_EQ(std::string(sharedVertexShader).rfind("#version 410 core\n", 0), 0u);
}

TEST(ShaderSources, AssemblyJoinsPreambleSnippetsInOrderAndBody)
{
    const std::string body = "\nvoid main() { color = vec4(1.0); }\n";
    // The snippets are passed in the order blend, then tween, which is not the order of the table,
    // so the assembled text must keep the caller's order.
    const auto source = assembleFragmentSource({ ShaderSnippet::blend, ShaderSnippet::tween }, body);
    EXPECT_EQ(source, std::string(fragmentShaderPreamble) + std::string(snippetSource(ShaderSnippet::blend))
                          + std::string(snippetSource(ShaderSnippet::tween)) + body);

    // Line appears twice with another snippet between the two copies, so the duplicate is rejected
    // even when the repeats are not adjacent.
    EXPECT_THROW(assembleFragmentSource({ ShaderSnippet::line, ShaderSnippet::blend, ShaderSnippet::line }, body),
                 std::invalid_argument);

    // A widget program pairs the shared vertex shader with the assembled fragment text under the
    // given name.
    const auto program = makeWidgetProgram("some_name", { ShaderSnippet::greyscale }, body);
    EXPECT_EQ(program.name, "some_name");
    EXPECT_EQ(program.vertexSource, std::string(sharedVertexShader));
    EXPECT_EQ(program.fragmentSource, assembleFragmentSource({ ShaderSnippet::greyscale }, body));
}

TEST(ShaderSources, RegistrationTableHasUniqueNamesInOrder)
{
    const auto sources = allShaderProgramSources();
    std::set<std::string> names;
    std::vector<std::string> order;
    for (const auto& s : sources)
    {
        // `insert(...).second` is false when the name is already in the set, which flags every
        // repeat.
        EXPECT_TRUE(names.insert(s.name).second) << "registered twice: " << s.name;
        order.push_back(s.name);
    }
    // Returns `order.size()` for a name that is absent, so the less-than checks against the size
    // confirm that a name is present.
    const auto indexOf = [&](const std::string& name)
    { return std::find(order.begin(), order.end(), name) - order.begin(); };
    // An ASSERT stops the test if "flat_color" is missing, before the ordering checks compare
    // missing indices.
    ASSERT_LT(indexOf("flat_color"), static_cast<long>(order.size()));
    EXPECT_EQ(indexOf("flat_color"), 0);
    EXPECT_LT(indexOf("flat_color"), indexOf("tooltip_flat_color"));
    EXPECT_LT(indexOf("tooltip_flat_color"), indexOf("freetype"));
    EXPECT_LT(indexOf("freetype"), static_cast<long>(order.size()));
}

// The reference GLSL compiler checks every program offline: both stages compile under "#version 410 core" and
// link together.
TEST(ShaderSources, EveryProgramPassesTheReferenceCompiler)
{
    const auto validator = juce::File("/usr/bin/glslangValidator");
    ASSERT_TRUE(validator.existsAsFile()) << "glslangValidator (glslang-tools) is needed";
    // createTempFile supplies an unused path, and that path is then created as a directory.
    const auto folder = juce::File::createTempFile("glsl");
    ASSERT_TRUE(folder.createDirectory());

    for (const auto& program : allShaderProgramSources())
    {
        SCOPED_TRACE(program.name);
        // glslangValidator picks the shader stage from the file extension, so the extensions must
        // stay ".vert" and ".frag".
        const auto vertex = folder.getChildFile(program.name + ".vert");
        const auto fragment = folder.getChildFile(program.name + ".frag");
        ASSERT_TRUE(vertex.replaceWithText(program.vertexSource));
        ASSERT_TRUE(fragment.replaceWithText(program.fragmentSource));

        juce::ChildProcess compiler;
        // The `-l` option makes the validator link the two stages as well as compiling each one.
        ASSERT_TRUE(compiler.start(juce::StringArray{ validator.getFullPathName(), "-l", vertex.getFullPathName(),
                                                      fragment.getFullPathName() }));
        const auto output = compiler.readAllProcessOutput();
        // The wait is at most 60 seconds. The validator's output is attached to the failure
        // message when the exit code is not 0.
        compiler.waitForProcessToFinish(60000);
        EXPECT_EQ(compiler.getExitCode(), 0u) << output;
    }

    // A broken text is caught, so the check above means something.
    const auto broken = folder.getChildFile("broken.frag");
    // The body is assembled with no snippets and writes a vec3 to the vec4 output `color`, so the
    // validator must reject it.
    ASSERT_TRUE(broken.replaceWithText(assembleFragmentSource({}, "\nvoid main() { color = vec3(1.0); }\n")));
    juce::ChildProcess compiler;
    ASSERT_TRUE(compiler.start(juce::StringArray{ validator.getFullPathName(), broken.getFullPathName() }));
    compiler.readAllProcessOutput();
    compiler.waitForProcessToFinish(60000);
    EXPECT_NE(compiler.getExitCode(), 0u);

    folder.deleteRecursively();
}
