#pragma once

#include "support/WidgetProgramRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Colour arithmetic of the programs' own conventions, for writing down expected pixels.
Rgba blendNormal(const Rgba& base, const Rgba& top, float opacity); // top where opacity is 0, base where 1
Rgba scaled(const Rgba& c, float k);                                // all four channels
Rgba scaledRgb(const Rgba& c, float k);                             // red, green and blue, alpha kept
Rgba withAlpha(const Rgba& c, float alpha);
Rgba greyOf(const Rgba& c); // 0.21 r + 0.71 g + 0.07 b in all three, alpha kept

// Both outputs at one pixel: the colour within 2/255 of `expected`, and the glow the colour's red, green and blue
// times the bloom factor (times 0.85 at full bypass) with the colour's alpha.
::testing::AssertionResult pixelIs(const ProgramPicture& picture, int x, int y, const Rgba& expected,
                                   float bloomFactor = 1.0f, float bypassed = 0.0f);
::testing::AssertionResult pixelIsNot(const ProgramPicture& picture, int x, int y, const Rgba& unexpected);

// A test suite that shares one off-screen renderer (one window, one context) among its tests.
class WidgetProgramTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static ProgramPicture draw(const ProgramDraw& d) { return renderer->draw(d); }

    static inline std::unique_ptr<WidgetProgramRenderer> renderer;
};

// One representative draw of every program that a control of the editor draws with, for the checks that hold for
// all of them and for the contact sheet.
struct ProgramSample
{
    std::string label;
    ProgramDraw draw;
};
std::vector<ProgramSample> drawnProgramSamples();

// Colours used across the program tests.
namespace probe
{
inline const Rgba background{ 0.10f, 0.20f, 0.30f, 1.0f };
inline const Rgba foreground{ 0.80f, 0.50f, 0.20f, 1.0f };
inline const Rgba grid{ 0.40f, 0.60f, 0.25f, 1.0f };
inline const Rgba white{ 1.0f, 1.0f, 1.0f, 1.0f };
inline const Rgba transparent{ 0.0f, 0.0f, 0.0f, 0.0f };
} // namespace probe
