/*
 * Checks ShaderCache against a real OpenGL context in a 512 x 256 test window: programs are built
 * lazily from a library of source factories, kept until the context closes, and remembered as
 * failed when they do not compile. The fixture opens the window in SetUp and clears the cache from
 * the window's closing callback, so that TearDown can require an empty cache and no stray GL
 * errors. Every GL call runs inside runOnRenderThread, and results are copied out to be checked on
 * the test thread. The last two tests draw with the flat colour and tooltip programs and read back
 * single pixels to check what they paint.
 */
#include "support/GLTestWindow.h"

#include "ui/framework/programs/BasicWidgetPrograms.h"
#include "ui/framework/gl/ShaderCache.h"
#include "ui/framework/programs/ShaderRegistry.h"
#include "ui/framework/programs/ShaderSources.h"

#include <gtest/gtest.h>

using namespace juce::gl;

namespace
{
// The window size is shared by drawQuad, prepareTarget and pixelAt, so the pixel buffer read back
// must always cover the whole window.
constexpr int windowWidth = 512;
constexpr int windowHeight = 256;

// Fixture for the tests below; it is skipped when there is no display, and then window stays null.
class ShaderCacheGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        window = std::make_unique<GLTestWindow>(windowWidth, windowHeight);
        // Clearing on close deletes the programs while their context still exists; without it,
        // TearDown's size check fails.
        window->onClosing = [this] { cache.clear(); };
        ASSERT_TRUE(window->attach());
    }

    void TearDown() override
    {
        // SetUp skipped the test before creating a window, so there is nothing to detach or check.
        if (window == nullptr)
            return;
        window->detach();
        // detach runs the closing callback, which is why the cache must already be empty here.
        EXPECT_EQ(cache.size(), 0u) << "programs must not outlive their context";
        // Any GL error collected during the test fails it, so tests that provoke compile errors
        // drain the list themselves.
        EXPECT_EQ(window->takeGLErrors(), std::vector<std::string>{});
        window.reset();
    }

    // Draws the quad (pixel rectangle, y downwards) with the program.
    static void drawQuad(juce::OpenGLShaderProgram& program, juce::Rectangle<float> r)
    {
        // The program must be bound before the quad is drawn, because drawPixelQuad only issues
        // the geometry in window pixels.
        program.use();
        GLTestWindow::drawPixelQuad(r, windowWidth, windowHeight);
    }

    static std::array<int, 4> pixelAt(const std::vector<std::uint8_t>& pixels, int x, int yFromTop)
    {
        // readPixels rows run bottom-up with 4 bytes per pixel, so the row is flipped. For
        // example, (50, 25) is row 255 - 25 = 230, and its index is (230 * 512 + 50) * 4 = 471240.
        const auto i = static_cast<size_t>(((windowHeight - 1 - yFromTop) * windowWidth + x) * 4);
        return { pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3] };
    }

    // Draws into the default framebuffer over an opaque black clear. Alpha blending is on, so a
    // fragment with alpha 0 leaves the black showing.
    static void prepareTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, windowWidth, windowHeight);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    std::unique_ptr<GLTestWindow> window;
    ShaderCache cache;
};
} // namespace

TEST_F(ShaderCacheGL, BuildsAProgramOnItsFirstUseOnlyAndKeepsItUntilTheContextCloses)
{
    // setLibrary only registers the factories; the assertion inside the lambda shows that nothing
    // is compiled yet.
    cache.setLibrary(widgetPrograms());
    std::shared_ptr<juce::OpenGLShaderProgram> first, again, unknown;
    std::string logged;
    window->runOnRenderThread(
        [&]
        {
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(cache.size(), 0u) << "offering the library builds nothing";
            first = cache.acquire(window->context, "flat_color");
            again = cache.acquire(window->context, "flat_color");
            unknown = cache.acquire(window->context, "no_such_program");
            logged = ::testing::internal::GetCapturedStderr();
        });
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->getProgramID(), 0u);
    EXPECT_EQ(again, first) << "built once, then kept";
    EXPECT_EQ(unknown, nullptr);
    EXPECT_FALSE(cache.hasFailed("no_such_program")) << "not in the library is not a build failure";
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.contains("flat_color"));
    EXPECT_FALSE(cache.contains("freetype"));
    // get throws for a name that was never built, whereas acquire returns null for it.
    EXPECT_THROW(cache.get("no_such_program"), std::out_of_range);
    EXPECT_EQ(logged, "");

    // Building the rest of the library leaves the program built before as it was.
    std::vector<std::string> failed{ "not run" };
    window->runOnRenderThread([&] { failed = cache.buildAll(window->context); });
    EXPECT_EQ(failed, std::vector<std::string>{});
    // buildAll fills in the rest of the library without rebuilding the program that acquire
    // already built.
    EXPECT_EQ(cache.size(), widgetPrograms().size());
    EXPECT_EQ(cache.get("flat_color"), first);

    // A program stored again under its name replaces the built one.
    window->runOnRenderThread(
        [&]
        {
            const auto texts = flatColorProgram();
            // compileAndStore always builds a new program and puts it under the name, replacing
            // the one acquire returned before.
            cache.compileAndStore(window->context, texts.vertexSource, texts.fragmentSource, texts.name);
            again = cache.acquire(window->context, "flat_color");
        });
    EXPECT_NE(again, first);
    EXPECT_EQ(cache.size(), widgetPrograms().size());
}

TEST_F(ShaderCacheGL, OneBrokenProgramIsLoggedOnceAndDoesNotStopTheOthers)
{
    // Four factories: two good ones, one whose fragment source does not compile, and one that
    // throws before yielding any source or name.
    cache.setLibrary({
        flatColorProgram,
        [] { return makeWidgetProgram("broken_one", {}, "\nvoid main() { color = 1.0; }\n"); },
        []() -> ShaderProgramSource { throw std::runtime_error("no text"); },
        freetypeProgram,
    });
    bool brokenBuilt = true;
    std::string firstUse, laterUses;
    std::vector<std::string> failed;
    window->runOnRenderThread(
        [&]
        {
            ::testing::internal::CaptureStderr();
            // The first failing acquire logs the compile failure; the capture keeps that log apart
            // from what later calls print.
            brokenBuilt = cache.acquire(window->context, "broken_one") != nullptr;
            firstUse = ::testing::internal::GetCapturedStderr();
            ::testing::internal::CaptureStderr();
            // The failure is remembered, so this acquire returns null without compiling again, and
            // buildAll skips the name too.
            EXPECT_EQ(cache.acquire(window->context, "broken_one"), nullptr);
            failed = cache.buildAll(window->context);
            laterUses = ::testing::internal::GetCapturedStderr();
        });
    EXPECT_FALSE(brokenBuilt);
    EXPECT_TRUE(cache.hasFailed("broken_one"));
    EXPECT_NE(firstUse.find("compilation/linking of shader 'broken_one' failed\n"), std::string::npos) << firstUse;
    EXPECT_EQ(laterUses.find("broken_one"), std::string::npos) << "logged once: " << laterUses;
    // The throwing factory never gave a name, so buildAll reports it as an empty string next to
    // the broken program.
    EXPECT_EQ(failed, (std::vector<std::string>{ "broken_one", "" }));
    EXPECT_TRUE(cache.contains("flat_color"));
    EXPECT_TRUE(cache.contains("freetype"));
    EXPECT_FALSE(cache.contains("broken_one"));
    EXPECT_NE(firstUse.find("no text"), std::string::npos) << "the library's names are learnt at the first use";

    // The next context tries again.
    window->runOnRenderThread([&] { cache.clear(); });
    EXPECT_FALSE(cache.hasFailed("broken_one"));
    EXPECT_EQ(cache.size(), 0u);
    window->takeGLErrors(); // the compile errors, expected
}

TEST_F(ShaderCacheGL, ABrokenProgramIsReportedAndLeavesTheNameAsItWas)
{
    // The two fragments differ only in the uniform name they read, and the test treats the second
    // as not compiling.
    const std::string goodFragment = assembleFragmentSource({}, "\nvoid main() { color = u_color; }\n");
    const std::string badFragment = assembleFragmentSource({}, "\nvoid main() { color = u_colour; }\n");
    const std::string badVertex = "#version 410 core\nvoid main() { gl_Position = vec3(1.0); }\n";

    struct Case
    {
        const char* what;
        std::string vertex, fragment;
        bool storedBefore;
    };
    // Each case either fails on a fresh name or fails over a good program already stored under
    // that name.
    const std::vector<Case> cases{
        { "fragment error, new name", std::string(sharedVertexShader), badFragment, false },
        { "fragment error over a stored program", std::string(sharedVertexShader), badFragment, true },
        { "vertex error", badVertex, goodFragment, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cache.clear();
        std::shared_ptr<juce::OpenGLShaderProgram> before;
        std::string message;
        std::string logged;
        window->runOnRenderThread(
            [&]
            {
                if (c.storedBefore)
                {
                    // Stores a working program under the same name first, so the test can check
                    // that a failed compile leaves it in place.
                    cache.compileAndStore(window->context, std::string(sharedVertexShader), goodFragment, "broken");
                    before = cache.get("broken");
                }
                ::testing::internal::CaptureStderr();
                try
                {
                    cache.compileAndStore(window->context, c.vertex, c.fragment, "broken");
                }
                catch (const std::invalid_argument& e)
                {
                    message = e.what();
                }
                logged = ::testing::internal::GetCapturedStderr();
            });
        const std::string head = "compilation/linking of shader 'broken' failed\n";
        // rfind at position 0 checks that the message starts with the header.
        EXPECT_EQ(message.rfind(head, 0), 0u) << message;
        // More than two characters after the header means the compiler log is between the header
        // and the closing blank line.
        EXPECT_GT(message.size(), head.size() + 2) << "the compiler's log is part of the message";
        EXPECT_EQ(message.substr(message.size() - 2), "\n\n");
        // The exception text is also written to stderr unchanged.
        EXPECT_NE(logged.find(message), std::string::npos);
        EXPECT_EQ(cache.contains("broken"), c.storedBefore);
        if (c.storedBefore)
        {
            EXPECT_EQ(cache.get("broken"), before);
        }
    }
    // The driver reports the compile errors through the debug output as well; those were expected.
    EXPECT_FALSE(window->takeGLErrors().empty());
}

TEST_F(ShaderCacheGL, FlatColorFillsItsQuadAndGreysWhenBypassed)
{
    std::vector<std::uint8_t> pixels;
    window->runOnRenderThread(
        [&]
        {
            cache.setLibrary({ flatColorProgram });
            auto program = cache.acquire(window->context, "flat_color");
            // The target is set up after acquire, so that any GL state set while compiling does
            // not reach the draw.
            prepareTarget();
            program->use();
            program->setUniform("u_color", 1.0f, 0.0f, 0.0f, 1.0f);
            program->setUniform("u_bloomFactor", 1.0f);
            program->setUniform("u_isBypassed", 0.0f);
            drawQuad(*program, { 0, 0, 100, 50 });
            program->setUniform("u_isBypassed", 1.0f);
            drawQuad(*program, { 200, 100, 100, 50 });
            program->setUniform("u_isBypassed", 0.0f);
            program->setUniform("u_color", 0.0f, 1.0f, 0.0f, 0.0f);
            // With alpha 0 the blend keeps the destination, so this quad has no effect on the
            // black clear.
            drawQuad(*program, { 400, 0, 100, 50 }); // alpha 0: leaves the black background
            pixels = GLTestWindow::readPixels(windowWidth, windowHeight);
        });
    EXPECT_EQ(pixelAt(pixels, 50, 25), (std::array<int, 4>{ 255, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 150, 25)[0], 0) << "outside the quad";
    const auto grey = pixelAt(pixels, 250, 125);
    // Bypassing turns pure red into an even grey of about 0.21 * 255 ≈ 54 on all three channels.
    EXPECT_NEAR(grey[0], 0.21 * 255, 1.0);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    EXPECT_EQ(pixelAt(pixels, 450, 25), (std::array<int, 4>{ 0, 0, 0, 255 }));
}

TEST_F(ShaderCacheGL, TooltipPanelRoundsItsCornersByTheTargetWidth)
{
    std::vector<std::uint8_t> pixels;
    window->runOnRenderThread(
        [&]
        {
            cache.setLibrary({ tooltipFlatColorProgram });
            auto program = cache.acquire(window->context, "tooltip_flat_color");
            prepareTarget();
            program->use();
            program->setUniform("u_color", 1.0f, 1.0f, 1.0f, 1.0f);
            program->setUniform("u_bloomFactor", 1.0f);
            program->setUniform("u_renderingScale", 1.0f);
            program->setUniform("u_custom_ui_scaling", 1.0f);
            program->setUniform("u_resolution", float(windowWidth), float(windowHeight));
            // A 40 x 20 panel at (100, 100) in a 512-wide target: corner radius 4 px.
            program->setUniform("u_component_bounds", 100.0f, 100.0f, 140.0f, 120.0f);
            drawQuad(*program, { 100, 100, 40, 20 });
            pixels = GLTestWindow::readPixels(windowWidth, windowHeight);
        });
    // Bottom-left corner pixel: outside the rounded corner. Pixel (4.5, 4.5) from that corner: painted.
    EXPECT_EQ(pixelAt(pixels, 100, 119)[0], 0);
    // With a radius-4 arc centred 4 px in from the corner, the corner pixel's centre (0.5, 0.5)
    // lies about 4.95 px from the arc's centre, outside the radius. The centre (4.5, 4.5) lies
    // about 0.71 px from it, inside.
    EXPECT_EQ(pixelAt(pixels, 104, 115)[0], 255);
    EXPECT_EQ(pixelAt(pixels, 120, 110)[0], 255);
    // (139, 100) is the top-right corner pixel, also cut off by the rounding.
    EXPECT_EQ(pixelAt(pixels, 139, 100)[0], 0);
}
