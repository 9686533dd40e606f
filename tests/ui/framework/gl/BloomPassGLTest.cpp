/*
 * Drives BloomPass against a real OpenGL window. Each test renders flat grey quads into the bloom
 * scene, presents it into the window and reads the pixels back to see where glow appears. The
 * fixture ties the shader library and fullscreen quad to context creation, and it releases mip
 * buffers, scene targets, quad and cache at context closing. Attach and detach therefore bracket
 * all GL work, which runs on the render thread through runOnRenderThread. Tests are skipped
 * without a display, and a last test checks the registered bloom programs without any GL.
 */
#include "support/GLTestWindow.h"

#include "ui/framework/programs/BasicWidgetPrograms.h"
#include "ui/framework/gl/BloomPass.h"
#include "ui/framework/programs/BloomPrograms.h"
#include "ui/framework/gl/ShaderCache.h"
#include "ui/editor/EditorPrograms.h"

#include <gtest/gtest.h>

using namespace juce::gl;

namespace
{
constexpr int windowWidth = 256;
constexpr int windowHeight = 128;

class BloomPassGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";
        window = std::make_unique<GLTestWindow>(windowWidth, windowHeight);
        bloom = std::make_unique<BloomPass>(window->context, cache);
        // Runs for each new context, and withBloomPrograms is read here. A test must therefore
        // change that flag before attach for it to take effect.
        window->onCreated = [this]
        {
            std::vector<ProgramSourceFunction> library{ flatColorProgram };
            if (withBloomPrograms)
                library.insert(library.end(), { bloomKawaseDownProgram, bloomKawaseDownBrightpassProgram,
                                                bloomKawaseUpProgram, bloomCompositeProgram });
            cache.setLibrary(library);
            bloom->createFullscreenQuad();
        };
        // Releases everything tied to the context before the context goes away; the detach test
        // checks that every handle is zero afterwards.
        window->onClosing = [this]
        {
            bloom->releaseMipBuffers();
            bloom->releaseSceneTargets();
            bloom->releaseFullscreenQuad();
            cache.clear();
        };
    }

    void TearDown() override
    {
        // SetUp returned early through GTEST_SKIP, so there is nothing to tear down.
        if (window == nullptr)
            return;
        // Detaching first runs onClosing, so any GL errors raised while releasing are collected
        // too, and there must be none.
        window->detach();
        EXPECT_EQ(window->takeGLErrors(), std::vector<std::string>{});
        window.reset();
    }

    // One frame as the top level draws it: scene with colour and glow, the quads, then blit and bloom into the
    // window's framebuffer. Each quad is (pixel rectangle, grey level, bloom factor). Returns the window's pixels.
    struct Quad
    {
        juce::Rectangle<float> area;
        float level;
        float bloomFactor;
    };

    // Each frame starts from black in framebuffer 0. resize runs every frame and keeps the same
    // objects while the size is unchanged. presentScene runs only when beginScene reported a
    // scene, and readPixels runs inside the same render-thread call, so the pixels come from this
    // frame.
    std::vector<std::uint8_t> renderFrame(const std::vector<Quad>& quads)
    {
        std::vector<std::uint8_t> pixels;
        window->runOnRenderThread(
            [&]
            {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                glViewport(0, 0, windowWidth, windowHeight);
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                bloom->resize(windowWidth, windowHeight);
                const bool scene = bloom->beginScene();
                auto program = cache.acquire(window->context, "flat_color");
                for (const auto& q : quads)
                {
                    program->use();
                    // The grey level goes into all three channels, and u_bloomFactor sets how much
                    // the quad feeds the glow; 0 makes the quad a background.
                    program->setUniform("u_color", q.level, q.level, q.level, 1.0f);
                    program->setUniform("u_bloomFactor", q.bloomFactor);
                    program->setUniform("u_isBypassed", 0.0f);
                    GLTestWindow::drawPixelQuad(q.area, windowWidth, windowHeight);
                }
                if (scene)
                    bloom->presentScene(0, windowWidth, windowHeight);
                pixels = GLTestWindow::readPixels(windowWidth, windowHeight);
            });
        return pixels;
    }

    static int redAt(const std::vector<std::uint8_t>& pixels, int x, int yFromTop)
    {
        // Rows come back bottom-up with four bytes per pixel. So x 128, 64 from the top reads row
        // 63 at byte (63 * 256 + 128) * 4 = 65024, the red byte.
        return pixels[static_cast<size_t>(((windowHeight - 1 - yFromTop) * windowWidth + x) * 4)];
    }

    static int maxRed(const std::vector<std::uint8_t>& pixels)
    {
        // Red alone stands for the grey level because every quad is drawn with equal channels.
        int m = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            m = std::max(m, int(pixels[i]));
        return m;
    }

    bool withBloomPrograms = true;
    std::unique_ptr<GLTestWindow> window;
    ShaderCache cache;
    std::unique_ptr<BloomPass> bloom;
};
} // namespace

TEST_F(BloomPassGL, LevelsHalveDownToTheEighthAndIgnoreEmptySizes)
{
    ASSERT_TRUE(window->attach());
    struct Case
    {
        int width, height;
        std::array<int, 8> levels; // width, height of levels 0..3
    };
    // Each level halves the previous one with integer division and never drops below 1. 5 x 3
    // gives 2 x 1 and then 1 x 1; 257 x 129 gives 128 x 64, 64 x 32 and 32 x 16.
    const Case cases[] = {
        { 800, 600, { 800, 600, 400, 300, 200, 150, 100, 75 } },
        { 5, 3, { 5, 3, 2, 1, 1, 1, 1, 1 } },
        { 257, 129, { 257, 129, 128, 64, 64, 32, 32, 16 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        window->runOnRenderThread([&] { bloom->resize(c.width, c.height); });
        EXPECT_EQ(bloom->getWidth(), c.width);
        EXPECT_EQ(bloom->getHeight(), c.height);
        for (int k = 0; k < BloomPass::levelCount; ++k)
        {
            EXPECT_TRUE(bloom->isLevelValid(k)) << k;
            EXPECT_EQ(bloom->getLevelWidth(k), c.levels[size_t(2 * k)]) << k;
            EXPECT_EQ(bloom->getLevelHeight(k), c.levels[size_t(2 * k + 1)]) << k;
        }
        EXPECT_NE(bloom->getSceneFramebuffer(), 0u);
        EXPECT_NE(bloom->getGlowTexture(), 0u);
    }

    // Empty sizes change nothing; the same size again keeps the very same objects.
    const auto framebuffer = bloom->getSceneFramebuffer();
    const auto glow = bloom->getGlowTexture();
    window->runOnRenderThread(
        [&]
        {
            // A zero or negative side is ignored, so the size stays 257 x 129. The final resize to
            // that same size then keeps the framebuffer and the glow texture.
            bloom->resize(0, 600);
            bloom->resize(800, -1);
            bloom->resize(257, 129);
        });
    EXPECT_EQ(bloom->getWidth(), 257);
    EXPECT_EQ(bloom->getSceneFramebuffer(), framebuffer);
    EXPECT_EQ(bloom->getGlowTexture(), glow);
}

TEST_F(BloomPassGL, BrightGlowSpreadsBeyondItsQuadWhileBackgroundsAndBlackStayPut)
{
    ASSERT_TRUE(window->attach());
    // The rectangle is x, y, width, height: 112..144 by 48..80, centred on (128, 64). So x 108
    // lies 4 px outside the left edge and x 98 lies 14 px outside it.
    const juce::Rectangle<float> square{ 112, 48, 32, 32 };

    // A black frame stays black.
    EXPECT_EQ(maxRed(renderFrame({})), 0);

    // A bright control: its own pixels stay white and the glow reaches past its edges, fading with distance.
    const auto bright = renderFrame({ { square, 1.0f, 1.0f } });
    EXPECT_EQ(redAt(bright, 128, 64), 255);
    const int nearLeft = redAt(bright, 108, 64), farLeft = redAt(bright, 98, 64);
    EXPECT_GT(nearLeft, 20) << "glow 4 px left of the quad";
    EXPECT_GT(redAt(bright, 128, 44), 20) << "glow 4 px above the quad";
    EXPECT_GT(nearLeft, farLeft);
    EXPECT_EQ(redAt(bright, 10, 10), 0) << "far corner";

    // The same quad as a background (bloom factor 0) leaves everything around it black.
    const auto background = renderFrame({ { square, 1.0f, 0.0f } });
    EXPECT_EQ(redAt(background, 128, 64), 255);
    EXPECT_EQ(redAt(background, 108, 64), 0);
    EXPECT_EQ(redAt(background, 128, 44), 0);
}

TEST_F(BloomPassGL, BrightPassKeepsDimGlowOut)
{
    ASSERT_TRUE(window->attach());
    const juce::Rectangle<float> square{ 112, 48, 32, 32 };
    struct Case
    {
        float level;
        bool glows;
    };
    // Threshold 0.5 with knee 0.15: 0.35 and below contribute nothing, 0.65 and above fully.
    for (const auto c : { Case{ 0.3f, false }, Case{ 0.35f, false }, Case{ 0.7f, true }, Case{ 1.0f, true } })
    {
        SCOPED_TRACE(c.level);
        const auto pixels = renderFrame({ { square, c.level, 1.0f } });
        if (c.glows)
        {
            EXPECT_GT(redAt(pixels, 108, 64), 10);
            // For 0.7 the centre must reach at least 0.7 * 255 + 10 = 188.5. A dim 0.3 must
            // instead stay within 1.5 of 76.5.
            EXPECT_GE(redAt(pixels, 128, 64), std::min(255.0f, c.level * 255.0f + 10.0f))
                << "the glow brightens the quad too";
        }
        else
        {
            EXPECT_EQ(redAt(pixels, 108, 64), 0);
            EXPECT_NEAR(redAt(pixels, 128, 64), c.level * 255.0f, 1.5f) << "the quad itself, unchanged";
        }
    }

    // Intensity 0 switches the glow off.
    bloom->intensity = 0.0f;
    // The fixture is rebuilt for every test, so zero intensity applies only to this last frame.
    EXPECT_EQ(redAt(renderFrame({ { square, 1.0f, 1.0f } }), 108, 64), 0);
}

TEST_F(BloomPassGL, TargetsAreReleasedAtClosingAndRebuiltWithTheNextContext)
{
    ASSERT_TRUE(window->attach());
    const juce::Rectangle<float> square{ 112, 48, 32, 32 };
    EXPECT_GT(redAt(renderFrame({ { square, 1.0f, 1.0f } }), 108, 64), 20);

    // Detach fires onClosing, which must leave every handle at zero and every mip level invalid.
    window->detach();
    EXPECT_EQ(bloom->getSceneFramebuffer(), 0u);
    EXPECT_EQ(bloom->getGlowTexture(), 0u);
    EXPECT_EQ(bloom->getSceneColourTexture(), 0u);
    EXPECT_FALSE(bloom->hasFullscreenQuad());
    for (int k = 0; k < BloomPass::levelCount; ++k)
        EXPECT_FALSE(bloom->isLevelValid(k)) << k;

    // The new context reruns onCreated for the quad and the library, while the resize in the first
    // renderFrame rebuilds the scene targets.
    ASSERT_TRUE(window->attach());
    const auto again = renderFrame({ { square, 1.0f, 1.0f } });
    EXPECT_NE(bloom->getSceneFramebuffer(), 0u);
    EXPECT_EQ(redAt(again, 128, 64), 255);
    EXPECT_GT(redAt(again, 108, 64), 20) << "the glow is back with the new context";
}

TEST_F(BloomPassGL, MissingProgramSkipsTheGlowButNotTheFrame)
{
    // Only flat_color is loaded, so the cache has none of the bloom programs.
    withBloomPrograms = false;
    ASSERT_TRUE(window->attach());
    const auto pixels = renderFrame({ { { 112, 48, 32, 32 }, 1.0f, 1.0f } });
    EXPECT_EQ(redAt(pixels, 128, 64), 255) << "the scene still reaches the window";
    EXPECT_EQ(redAt(pixels, 108, 64), 0) << "no glow without its programs";
}

TEST_F(BloomPassGL, ScreenBlendKeepsWhiteWhite)
{
    ASSERT_TRUE(window->attach());
    // A white background under a glowing square: the composite cannot push white anywhere.
    const auto pixels = renderFrame(
        { { { 0, 0, float(windowWidth), float(windowHeight) }, 1.0f, 0.0f }, { { 112, 48, 32, 32 }, 1.0f, 1.0f } });
    // (5, 5) lies far from the square, (108, 64) in its glow and (128, 64) inside it, and all
    // three must stay at 255.
    for (const auto& [x, y] : { std::pair{ 5, 5 }, std::pair{ 108, 64 }, std::pair{ 128, 64 } })
        EXPECT_EQ(redAt(pixels, x, y), 255) << x << ", " << y;
}

TEST(BloomPrograms, RegisteredInTheirOrderWithTheFullScreenVertexStage)
{
    std::vector<std::string> bloomNames;
    // rfind at position 0 tests for the bloom_ prefix. The matches must come in this order, share
    // bloomVertexShader and not mention u_bloomFactor.
    for (const auto& program : allShaderProgramSources())
        if (program.name.rfind("bloom_", 0) == 0)
        {
            bloomNames.push_back(program.name);
            EXPECT_EQ(program.vertexSource, std::string(bloomVertexShader)) << program.name;
            EXPECT_EQ(program.fragmentSource.find("u_bloomFactor"), std::string::npos)
                << program.name << " does not use the widget preamble";
        }
    EXPECT_EQ(bloomNames, (std::vector<std::string>{ "bloom_kawase_down", "bloom_kawase_down_brightpass",
                                                     "bloom_kawase_up", "bloom_composite" }));
}
