#include "ui/framework/programs/WidgetProgramProbes.h"

using probe::background;
using probe::foreground;
using probe::grid;

namespace
{
const Rgba modeA{ 0.90f, 0.20f, 0.10f, 1.0f };
const Rgba modeB{ 0.10f, 0.80f, 0.20f, 1.0f };
const Rgba modeC{ 0.20f, 0.30f, 0.90f, 1.0f };
const Rgba displayBackground{ 0.05f, 0.05f, 0.10f, 1.0f };

// The display at 400 x 200 in an editor 512 wide (frame scale 1); the curves' texel codes per mode.
ProgramDraw display(float codeA, float codeB, float codeC, std::array<float, 3> highlight = { 0, 0, 0 },
                    std::array<float, 3> sinceHighlightChanged = { 1, 1, 1 })
{
    ProgramDraw d;
    d.program = "tesselDisplay";
    d.width = 400;
    d.height = 200;
    d.x = 56;
    d.y = 28;
    d.curveTexels = uniformTexels(codeA, codeB, codeC, 0.0f);
    d.setUniforms = [=](juce::OpenGLShaderProgram& p)
    {
        p.setUniform("u_displayBackgroundColor", displayBackground[0], displayBackground[1], displayBackground[2],
                     displayBackground[3]);
        p.setUniform("u_gridLineColor", grid[0], grid[1], grid[2], grid[3]);
        p.setUniform("u_modeAColor", modeA[0], modeA[1], modeA[2], modeA[3]);
        p.setUniform("u_modeBColor", modeB[0], modeB[1], modeB[2], modeB[3]);
        p.setUniform("u_modeCColor", modeC[0], modeC[1], modeC[2], modeC[3]);
        p.setUniform("u_modeHighlight", highlight[0], highlight[1], highlight[2]);
        p.setUniform("u_timeSinceModeHighlightChanged", sinceHighlightChanged[0], sinceHighlightChanged[1],
                     sinceHighlightChanged[2]);
    };
    return d;
}

// The band-pass editor at 300 x 100; the curve's texel code in green.
ProgramDraw bandpass(float code, StandardUniforms standard = {})
{
    ProgramDraw d;
    d.program = "bandpassComponentShader";
    d.width = 300;
    d.height = 100;
    d.standard = standard;
    d.standard.color = withAlpha(foreground, 0.8f);
    d.curveTexels = uniformTexels(0.3f, code, 0.0f, 1.0f);
    d.setUniforms = [](juce::OpenGLShaderProgram& p)
    {
        p.setUniform("u_colorBackground", background[0], background[1], background[2], background[3]);
        p.setUniform("u_colorGridLines", grid[0], grid[1], grid[2], grid[3]);
    };
    return d;
}
} // namespace

using CurveDisplayPrograms = WidgetProgramTest;

TEST_F(CurveDisplayPrograms, DisplayDrawsThreeFlatCurvesAtUnityGainWithModeAOnTopOverTintedFill)
{
    const float zeroDb = texelCodeOfDecibels(0.0f);
    const auto picture = draw(display(zeroDb, zeroDb, zeroDb));
    // 0 dB lies at (0.5 x 1.25 - 0.02) x 200 = 121 pixels; the three strokes coincide and A is drawn last.
    EXPECT_TRUE(pixelIs(picture, 150, 121, modeA));
    EXPECT_TRUE(pixelIs(picture, 150, 120, modeA));
    // Below the curves the background is tinted with 25 % of C, then B, then A.
    auto tinted = blendNormal(blendNormal(blendNormal(displayBackground, modeC, 0.75f), modeB, 0.75f), modeA, 0.75f);
    EXPECT_TRUE(pixelIs(picture, 150, 60, tinted));
    EXPECT_TRUE(pixelIs(picture, 150, 170, displayBackground)) << "above the curves";
    // Grid line at half the width; frame in the grid colour; the rounded outer corner in the background colour.
    EXPECT_TRUE(pixelIs(picture, 200, 170, grid));
    EXPECT_TRUE(pixelIs(picture, 300, 170, grid));
    EXPECT_TRUE(pixelIs(picture, 1, 100, grid));
    EXPECT_TRUE(pixelIs(picture, 200, 198, grid));
    EXPECT_TRUE(pixelIs(picture, 0, 0, displayBackground));
    EXPECT_TRUE(pixelIs(picture, 399, 199, displayBackground));
}

TEST_F(CurveDisplayPrograms, DisplayPlacesEachModeByItsTexelCodeInItsOwnChannel)
{
    // +3 dB in mode B only (code 0.75): (0.75 x 1.25 - 0.02) x 200 = 183.5 pixels. A and C carry silence, which
    // lies below the bottom edge and tints nothing.
    const auto picture = draw(display(0.0f, texelCodeOfDecibels(3.0f), 0.0f));
    EXPECT_TRUE(pixelIs(picture, 150, 183, modeB));
    EXPECT_TRUE(pixelIs(picture, 150, 150, blendNormal(displayBackground, modeB, 0.75f)));
    EXPECT_TRUE(pixelIs(picture, 150, 6, blendNormal(displayBackground, modeB, 0.75f)));

    const auto red = draw(display(texelCodeOfDecibels(-3.0f), 0.0f, 0.0f)); // code 0.25: 58.5 pixels
    EXPECT_TRUE(pixelIs(red, 150, 58, modeA));
    EXPECT_TRUE(pixelIs(red, 150, 100, displayBackground));

    const auto silent = draw(display(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pixelIs(silent, 150, 6, displayBackground)) << "silence lies below the bottom edge";
}

TEST_F(CurveDisplayPrograms, DisplayHighlightWidensOnlyTheHighlightedCurve)
{
    const float zeroDb = texelCodeOfDecibels(0.0f);
    // 3.5 pixels above the curve: outside the 9-pixel stroke, inside the 1.6 x 9-pixel stroke.
    EXPECT_TRUE(pixelIs(draw(display(zeroDb, zeroDb, zeroDb)), 150, 124, displayBackground));
    EXPECT_TRUE(pixelIs(draw(display(zeroDb, zeroDb, zeroDb, { 1, 0, 0 })), 150, 124, modeA));
    EXPECT_TRUE(pixelIs(draw(display(zeroDb, zeroDb, zeroDb, { 0, 0, 1 })), 150, 124, modeC));
    // Just after A's highlight was switched on its curve has not grown yet; just after B's ended, B is still wide.
    EXPECT_TRUE(pixelIs(draw(display(zeroDb, zeroDb, zeroDb, { 1, 0, 0 }, { 0, 1, 1 })), 150, 124, displayBackground));
    EXPECT_TRUE(pixelIs(draw(display(zeroDb, zeroDb, zeroDb, { 0, 0, 0 }, { 1, 0, 1 })), 150, 124, modeB));
}

TEST_F(CurveDisplayPrograms, BandpassCurveFollowsTheGreenTexelCodeOverItsTintedFill)
{
    const auto curve = withAlpha(foreground, 0.8f);
    const auto flat = draw(bandpass(texelCodeOfDecibels(0.0f)));
    EXPECT_TRUE(pixelIs(flat, 60, 50, curve)) << "0 dB at half the height";
    EXPECT_TRUE(pixelIs(flat, 60, 20, blendNormal(background, curve, 0.75f)));
    EXPECT_TRUE(pixelIs(flat, 60, 80, background));
    EXPECT_TRUE(pixelIs(flat, 150, 80, grid));

    EXPECT_TRUE(pixelIs(draw(bandpass(texelCodeOfDecibels(6.0f))), 60, 85, curve)) << "+6 dB at 85 %";
    EXPECT_TRUE(pixelIs(draw(bandpass(texelCodeOfDecibels(-6.0f))), 60, 15, curve)) << "-6 dB at 15 %";
    EXPECT_TRUE(pixelIs(draw(bandpass(0.0f)), 60, 15, curve)) << "silence at 15 %";
}

TEST_F(CurveDisplayPrograms, BandpassBrightensWhenPressedAndWidensWhenHovered)
{
    const float zeroDb = texelCodeOfDecibels(0.0f);
    const auto curve = withAlpha(foreground, 0.8f);
    StandardUniforms pressed;
    pressed.isMouseOver = 1;
    pressed.timeSinceMouseOverChanged = 0.0f;
    pressed.isMouseDown = 1;
    EXPECT_TRUE(pixelIs(draw(bandpass(zeroDb, pressed)), 60, 50, scaled(curve, 1.1f)));

    // 2.5 pixels from the curve: inside the hovered stroke (1.2 x 9 pixels), at the soft edge of the resting one.
    EXPECT_TRUE(pixelIs(draw(bandpass(zeroDb, StandardUniforms().hovered())), 60, 52, scaled(curve, 1.2f)));
    EXPECT_TRUE(pixelIsNot(draw(bandpass(zeroDb)), 60, 52, curve));
}

TEST_F(CurveDisplayPrograms, XyPadHandleStaysOnItsGridWhateverTheValues)
{
    // 200 x 100: the grid spans 10..190 by 5..95 pixels, lines every quarter; handle radius 6 at rest.
    const auto padAt = [&](float x, float y)
    {
        ProgramDraw d;
        d.program = "xy_pad";
        d.standard.color = foreground;
        d.setUniforms = [=](juce::OpenGLShaderProgram& p)
        {
            p.setUniform("u_valueX", x);
            p.setUniform("u_valueY", y);
            p.setUniform("u_colorBackground", background[0], background[1], background[2], background[3]);
            p.setUniform("u_colorGridLines", grid[0], grid[1], grid[2], grid[3]);
        };
        return draw(d);
    };
    const auto lowerLeft = padAt(0.0f, 0.0f);
    EXPECT_TRUE(pixelIs(lowerLeft, 10, 5, foreground)) << "on the grid's lower-left crossing";
    EXPECT_TRUE(pixelIs(lowerLeft, 55, 50, grid));
    EXPECT_TRUE(pixelIs(lowerLeft, 77, 30, background));
    EXPECT_TRUE(pixelIs(padAt(-1.0f, 2.0f), 10, 94, foreground)) << "values beyond 0..1 hold it on the border";
    EXPECT_TRUE(pixelIs(padAt(0.5f, 0.5f), 100, 50, foreground));
}
