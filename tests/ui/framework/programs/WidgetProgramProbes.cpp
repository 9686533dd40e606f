/*
 * Helpers for the widget program tests. They provide colour arithmetic for writing expected
 * pixels, and gtest assertions that read a rendered picture's colour and glow at one pixel. They
 * also provide the fixture that shares one renderer across a suite. SetUpTestSuite creates the
 * renderer once, and SetUp skips or fails each test when it is missing. TearDown drains the GL
 * errors queued during that test so they are charged to it.
 */
#include "ui/framework/programs/WidgetProgramProbes.h"

#include <algorithm>
#include <cmath>
#include <sstream>

Rgba blendNormal(const Rgba& base, const Rgba& top, float opacity)
{
    Rgba r;
    for (size_t i = 0; i < 4; ++i)
        r[i] = top[i] * (1.0f - opacity) + base[i] * opacity;
    return r;
}

Rgba scaled(const Rgba& c, float k)
{
    return { c[0] * k, c[1] * k, c[2] * k, c[3] * k };
}

Rgba scaledRgb(const Rgba& c, float k)
{
    return { c[0] * k, c[1] * k, c[2] * k, c[3] };
}

Rgba withAlpha(const Rgba& c, float alpha)
{
    return { c[0], c[1], c[2], alpha };
}

Rgba greyOf(const Rgba& c)
{
    const float g = 0.21f * c[0] + 0.71f * c[1] + 0.07f * c[2];
    return { g, g, g, c[3] };
}

namespace
{
std::string text(const Rgba& c)
{
    std::ostringstream s;
    s << "(" << c[0] << ", " << c[1] << ", " << c[2] << ", " << c[3] << ")";
    return s.str();
}

bool near(const Rgba& a, const Rgba& b)
{
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(std::clamp(a[i], 0.0f, 1.0f) - std::clamp(b[i], 0.0f, 1.0f)) > 2.0f / 255.0f + 1.0e-4f)
            return false;
    return true;
}
} // namespace

::testing::AssertionResult pixelIs(const ProgramPicture& picture, int x, int y, const Rgba& expected, float bloomFactor,
                                   float bypassed)
{
    const auto colour = picture.colourAt(x, y);
    const auto glow = picture.glowAt(x, y);
    // At bloom 1 and bypassed 0.5, k = 1 * (1 - 0.075) = 0.925; alpha is never scaled.
    const float k = bloomFactor * (1.0f - 0.15f * bypassed);
    const Rgba expectedGlow{ expected[0] * k, expected[1] * k, expected[2] * k, expected[3] };
    // Colour is checked before glow, so a pixel that fails both reports only its colour.
    if (!near(colour, expected))
        return ::testing::AssertionFailure()
               << "colour at (" << x << ", " << y << ") is " << text(colour) << ", expected " << text(expected);
    if (!near(glow, expectedGlow))
        return ::testing::AssertionFailure()
               << "glow at (" << x << ", " << y << ") is " << text(glow) << ", expected " << text(expectedGlow);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pixelIsNot(const ProgramPicture& picture, int x, int y, const Rgba& unexpected)
{
    const auto colour = picture.colourAt(x, y);
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(colour[i] - std::clamp(unexpected[i], 0.0f, 1.0f)) > 10.0f / 255.0f)
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour at (" << x << ", " << y << ") is " << text(colour) << ", close to "
                                         << text(unexpected);
}

void WidgetProgramTest::SetUpTestSuite()
{
    if (!hasDisplay())
        return;
    renderer = std::make_unique<WidgetProgramRenderer>();
    // A renderer that fails to start is dropped, so SetUp fails each test instead of drawing with
    // it.
    if (!renderer->start())
        renderer.reset();
}

void WidgetProgramTest::TearDownTestSuite()
{
    renderer.reset();
}

void WidgetProgramTest::SetUp()
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    ASSERT_NE(renderer, nullptr) << "no OpenGL 4.1 context";
}

void WidgetProgramTest::TearDown()
{
    if (renderer != nullptr)
    {
        EXPECT_EQ(renderer->takeGLErrors(), std::vector<std::string>{});
    }
}
