/*
 * Draws single programs into a 40 x 20 target through WidgetProgramTest probes and checks both the
 * colour output and the glow output. It covers flat_color with alpha 0 and while bypassed, and the
 * tooltip panel's corner radius at two target widths.
 */
#include "ui/framework/programs/WidgetProgramProbes.h"

using BasicWidgetProgramOutputs = WidgetProgramTest;

// "flat_color": the quad in u_color; its glow is the colour times the bloom factor, grey × 0.85 while bypassed.
TEST_F(BasicWidgetProgramOutputs, FlatColourAndItsGlow)
{
    ProgramDraw d;
    d.program = "flat_color";
    d.width = 40;
    d.height = 20;

    d.standard.color = { 0.0f, 1.0f, 0.0f, 0.0f };
    auto picture = draw(d);
    EXPECT_EQ(picture.colourAt(20, 10)[3], 0.0f) << "alpha 0 draws nothing visible";
    EXPECT_EQ(picture.glowAt(20, 10)[3], 0.0f) << "and glows with alpha 0";

    d.standard.color = { 1.0f, 0.0f, 0.0f, 1.0f };
    d.standard.isBypassed = 1.0f;
    d.standard.bloomFactor = 1.0f;
    picture = draw(d);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(picture.colourAt(0, 0)[static_cast<size_t>(i)], 0.21f, 1.0f / 255.0f);
        // The glow is the grey times 0.85: 0.21 * 0.85 = 0.1785, within one 8-bit step.
        EXPECT_NEAR(picture.glowAt(39, 19)[static_cast<size_t>(i)], 0.1785f, 1.0f / 255.0f);
    }
    EXPECT_EQ(picture.colourAt(0, 0)[3], 1.0f);
    EXPECT_EQ(picture.glowAt(39, 19)[3], 1.0f);
}

// "tooltip_flat_color": a rounded panel whose corner radius is 4 pixels per 512 pixels of target width.
TEST_F(BasicWidgetProgramOutputs, TooltipPanelCornersGrowWithTheTargetWidth)
{
    ProgramDraw d;
    d.program = "tooltip_flat_color";
    d.width = 40;
    d.height = 20;
    d.standard.color = { 1.0f, 1.0f, 1.0f, 1.0f };

    d.targetWidth = 512;
    auto picture = draw(d);
    EXPECT_EQ(picture.colourAt(0, 0)[3], 0.0f) << "the corner pixel stays transparent";
    EXPECT_EQ(picture.colourAt(4, 4)[3], 1.0f) << "the pixel centred at (4.5, 4.5) is painted";
    EXPECT_EQ(picture.colourAt(20, 0)[3], 1.0f);
    EXPECT_EQ(picture.colourAt(1, 2)[3], 1.0f);

    d.targetWidth = 1024; // radius 8
    picture = draw(d);
    EXPECT_EQ(picture.colourAt(1, 1)[3], 0.0f);
    // The centre (1.5, 2.5) lies about 2.9 px from the radius-4 arc's centre (4, 4), but about 8.5
    // px from the radius-8 arc's centre (8, 8).
    EXPECT_EQ(picture.colourAt(1, 2)[3], 0.0f) << "painted with radius 4, outside the radius-8 corner";
    EXPECT_EQ(picture.colourAt(8, 8)[3], 1.0f);
}
