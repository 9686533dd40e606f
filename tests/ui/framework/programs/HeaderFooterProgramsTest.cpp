/*
 * Renders the header and footer widget programs into small pictures through the WidgetProgramTest
 * fixture and checks chosen pixels against the probe colours. The `widget` helper packs a program
 * name, a size, the standard uniforms and a callback for the program's own uniforms into a
 * ProgramDraw. `gainStrip` and `strength` wrap it with fixed uniform sets. Each test draws a
 * program at rest and then hovered, and sometimes pressed, and checks pixels against the
 * foreground, background, grid and transparent colours or against scaled versions of them.
 */
#include "ui/framework/programs/WidgetProgramProbes.h"

using probe::background;
using probe::foreground;
using probe::grid;
using probe::transparent;

namespace
{
// The standard uniforms are copied first and their colour is then replaced with `foreground`, so
// any colour the caller set in `standard` is lost and every expectation can rely on `foreground`.
// `own` may be left empty, as the preset arrow and link icon draws do.
ProgramDraw widget(const std::string& program, int width, int height,
                   std::function<void(juce::OpenGLShaderProgram&)> own = {}, StandardUniforms standard = {})
{
    ProgramDraw d;
    d.program = program;
    d.width = width;
    d.height = height;
    d.standard = standard;
    // This must come after the copy on the line above; in the other order the caller's colour
    // would overwrite `foreground`.
    d.standard.color = foreground;
    d.setUniforms = own;
    return d;
}

// Passes the four Rgba components as separate floats in index order 0 to 3.
void setColour(juce::OpenGLShaderProgram& p, const char* name, const Rgba& c)
{
    p.setUniform(name, c[0], c[1], c[2], c[3]);
}

// Built on `hovered()`, so a pressed state also carries the hover flag; the pressed checks below
// still expect a different scale from plain hover.
StandardUniforms pressed()
{
    auto s = StandardUniforms().hovered();
    s.isMouseDown = 1;
    return s;
}

// The callback captures by value, so the values are still valid when the draw runs after this
// function has returned. A peak value of -1 is what the tests pass for a channel that should show
// no meter column.
ProgramDraw gainStrip(float value, float left, float right, StandardUniforms standard = {})
{
    return widget(
        "gain_in_out", 40, 200,
        [=](auto& p)
        {
            p.setUniform("u_value", value);
            p.setUniform("u_peakValueL", left);
            p.setUniform("u_peakValueR", right);
            // The meter scale runs from -24 to 3 dB, a span of 27 dB. 0 dB therefore sits 24/27 ≈
            // 0.889 of the way up, and 0.889 × 200 ≈ 177.8 is the row the tick test probes.
            p.setUniform("u_peakMeterMin", -24.0f);
            p.setUniform("u_peakMeterMax", 3.0f);
            setColour(p, "u_backgroundColor", background);
            setColour(p, "u_gridLineColor", grid);
        },
        standard);
}

// A 40 × 100 strip that sets only the value, the background colour and the grid colour.
ProgramDraw strength(float value, StandardUniforms standard = {})
{
    return widget(
        "strength_slider", 40, 100,
        [=](auto& p)
        {
            p.setUniform("u_value", value);
            setColour(p, "u_backgroundColor", background);
            setColour(p, "u_gridLineColor", grid);
        },
        standard);
}
} // namespace

using HeaderFooterPrograms = WidgetProgramTest;

TEST_F(HeaderFooterPrograms, MenuIconDrawsThreeBarsThatThickenOnHover)
{
    // The lambda keeps the program and its background uniform fixed, so only the standard uniforms
    // change between the rest and hover draws.
    const auto bars = [&](StandardUniforms s)
    {
        return draw(widget(
            "menu_icon", 80, 80, [](auto& p) { setColour(p, "u_color_bg", background); }, s));
    };
    const auto rest = bars({});
    // The three bars are centred on rows 15, 39 and 63 of the 80-pixel square, 24 pixels apart.
    EXPECT_TRUE(pixelIs(rest, 40, 39, foreground));
    EXPECT_TRUE(pixelIs(rest, 40, 15, foreground));
    EXPECT_TRUE(pixelIs(rest, 40, 63, foreground));
    EXPECT_TRUE(pixelIs(rest, 40, 28, background)) << "between the bars";
    // 10 % of 80 is 8 pixels, so column 1 lies outside every bar.
    EXPECT_TRUE(pixelIs(rest, 1, 39, background)) << "bars end at 10 % of the width";
    EXPECT_TRUE(pixelIs(rest, 40, 35, background));
    // Hover widens the bar, so row 35, 4 pixels from the middle bar's centre row 39, switches from
    // background to foreground.
    EXPECT_TRUE(pixelIs(bars(StandardUniforms().hovered()), 40, 35, foreground)) << "1.3 x 1.2 wider";
}

TEST_F(HeaderFooterPrograms, PresetMenuSliderMovesItsHandleAlongTheRail)
{
    const auto slider = [&](float value)
    {
        // A 20 × 200 picture. The rail takes the `grid` colour and the handle takes the forced
        // standard colour.
        return draw(widget("preset_menu_slider", 20, 200,
                           [value](auto& p)
                           {
                               p.setUniform("u_value", value);
                               setColour(p, "u_backgroundColor", background);
                               setColour(p, "u_colorRail", grid);
                           }));
    };
    const auto middle = slider(0.5f);
    EXPECT_TRUE(pixelIs(middle, 10, 100, foreground));
    EXPECT_TRUE(pixelIs(middle, 10, 150, grid)) << "rail";
    // 10 % of 200 is row 20, so row 5 is above the rail.
    EXPECT_TRUE(pixelIs(middle, 10, 5, background)) << "the rail starts at 10 % of the height";
    EXPECT_TRUE(pixelIs(middle, 2, 150, background));
    const auto top = slider(1.0f);
    EXPECT_TRUE(pixelIs(top, 10, 190, foreground));
    EXPECT_TRUE(pixelIs(top, 10, 193, background));
    // At value 0 the handle sits on row 20, where the rail begins.
    EXPECT_TRUE(pixelIs(slider(0.0f), 10, 20, foreground));
}

TEST_F(HeaderFooterPrograms, PresetArrowsAreMirroredTrianglesAtNinetyPercent)
{
    const auto left = draw(widget("preset_left", 100, 100));
    // The red, green and blue channels are 0.9 times the foreground's and alpha is 0.9.
    const Rgba arrow{ 0.9f * foreground[0], 0.9f * foreground[1], 0.9f * foreground[2], 0.9f };
    EXPECT_TRUE(pixelIs(left, 50, 50, arrow));
    EXPECT_TRUE(pixelIs(left, 60, 75, arrow));
    EXPECT_TRUE(pixelIs(left, 60, 85, transparent));
    // In the 100-pixel width the apex is at x = 32.5 and the base at x = 75, so columns 20 and 80
    // fall outside the triangle.
    EXPECT_TRUE(pixelIs(left, 20, 50, transparent)) << "apex at 0.325 of the width";
    EXPECT_TRUE(pixelIs(left, 80, 50, transparent)) << "base at 0.75 of the width";
    EXPECT_TRUE(pixelIs(draw(widget("preset_left", 100, 100, {}, StandardUniforms().hovered())), 50, 50,
                        scaledRgb(arrow, 1.1f)));

    // For a 100-pixel-wide picture, mirroring maps column x to 99 − x. Counting every differing
    // pixel, instead of stopping at the first one, makes the failure show how far the two pictures
    // differ.
    const auto right = draw(widget("preset_right", 100, 100));
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            differing += right.colourAt(x, y) == left.colourAt(99 - x, y) ? 0 : 1;
    EXPECT_EQ(differing, 0);
}

TEST_F(HeaderFooterPrograms, LinkIconDrawsTwoArrowsAndBrightensWhileHovered)
{
    // 300 x 100: square coordinates run from -1 to 2 across the width.
    const auto icon = draw(widget("linkIconShader", 300, 100));
    // Each unit of square coordinate covers 100 pixels here, so points near both outer corners are
    // probed.
    EXPECT_TRUE(pixelIs(icon, 9, 9, foreground)) << "left arrowhead";
    EXPECT_TRUE(pixelIs(icon, 290, 9, foreground)) << "right arrowhead";
    EXPECT_TRUE(pixelIs(icon, 9, 40, foreground)) << "left stem";
    EXPECT_TRUE(pixelIs(icon, 49, 49, foreground)) << "left arm";
    EXPECT_TRUE(pixelIs(icon, 150, 50, transparent)) << "nothing in the middle";
    EXPECT_TRUE(pixelIs(icon, 9, 70, transparent));
    // Hover scales the colour channels by 1.2.
    EXPECT_TRUE(pixelIs(draw(widget("linkIconShader", 300, 100, {}, StandardUniforms().hovered())), 9, 9,
                        scaledRgb(foreground, 1.2f)));
}

TEST_F(HeaderFooterPrograms, PhaseIconIsACircleCrossedByADiagonal)
{
    // Only the standard uniforms differ between calls; the background uniform is always
    // `background`.
    const auto icon = [&](StandardUniforms s)
    {
        return draw(widget(
            "phase_icon", 60, 60, [](auto& p) { setColour(p, "u_color_bg", background); }, s));
    };
    const auto rest = icon({});
    EXPECT_TRUE(pixelIs(rest, 17, 17, foreground)) << "diagonal";
    EXPECT_TRUE(pixelIs(rest, 18, 41, foreground)) << "circle";
    EXPECT_TRUE(pixelIs(rest, 23, 35, background)) << "inside the circle, off the diagonal";
    EXPECT_TRUE(pixelIs(rest, 55, 5, background));
    // Hover brightens the diagonal by 1.1.
    EXPECT_TRUE(pixelIs(icon(StandardUniforms().hovered()), 17, 17, scaled(foreground, 1.1f)));
}

TEST_F(HeaderFooterPrograms, OversamplingBarFillsFromTheLeftWithAVerticalAlphaGradient)
{
    const auto bar = [&](float value, StandardUniforms s = {})
    {
        // A 200 × 40 bar. The filled part takes `grid` and the unfilled part takes `background`.
        return draw(widget(
            "oversamplingBackground", 200, 40,
            [value](auto& p)
            {
                p.setUniform("u_value", value);
                setColour(p, "u_color_bg", background);
                setColour(p, "u_color_bg_slider", grid);
            },
            s));
    };
    // The alpha rises from 0.9 to 1.0 over the height and is sampled at the pixel centre: row 20
    // gives 0.9 + 0.1 × 20.5 / 40 = 0.95125, and row 0 gives 0.9 + 0.1 × 0.5 / 40 = 0.90125.
    const float gradient = 0.9f + 0.1f * (20.5f / 40.0f);
    const auto half = bar(0.5f);
    EXPECT_TRUE(pixelIs(half, 50, 20, withAlpha(grid, gradient)));
    EXPECT_TRUE(pixelIs(half, 150, 20, withAlpha(background, gradient)));
    // 3.75 % of 200 is 7.5 pixels, so column 3 lies before the fill begins even though the value
    // is 0.5.
    EXPECT_TRUE(pixelIs(half, 3, 20, withAlpha(background, gradient))) << "the bar starts at 3.75 %";
    EXPECT_TRUE(pixelIs(half, 150, 0, withAlpha(background, 0.9f + 0.1f * 0.5f / 40.0f)));
    EXPECT_TRUE(pixelIs(bar(1.0f), 190, 20, withAlpha(grid, gradient)));
    EXPECT_TRUE(pixelIs(bar(0.0f), 50, 20, withAlpha(background, gradient)));
    // Hovered, the grid colour is brightened by 1.15 and alpha is 1.0 instead of following the
    // gradient.
    EXPECT_TRUE(pixelIs(bar(0.5f, StandardUniforms().hovered()), 50, 20, withAlpha(scaledRgb(grid, 1.15f), 1.0f)));
}

TEST_F(HeaderFooterPrograms, GainStripDrawsTicksMetersAndHandle)
{
    // The left peak is 0.8 and the right peak is -1, so only the left meter is drawn.
    const auto strip = draw(gainStrip(0.5f, 0.8f, -1.0f));
    EXPECT_TRUE(pixelIs(strip, 3, 177, grid)) << "0 dB tick at 0.889 of the height";
    EXPECT_TRUE(pixelIs(strip, 3, 68, grid)) << "-18 dB tick at 0.342";
    EXPECT_TRUE(pixelIs(strip, 3, 150, background));
    // For value 0.5 the handle sits at 0.16 + 0.82 × 0.5 = 0.57 of the height, and 0.57 × 200 =
    // 114, next to the probed row 113.
    EXPECT_TRUE(pixelIs(strip, 20, 113, foreground)) << "handle at 0.16 + 0.82 x value";
    // The meter colour is half the foreground. Its alpha is 0.8 × (0.5 + 0.4 × 150.5 / 200) ≈ 0.64
    // at row 150, so it changes with the height.
    EXPECT_TRUE(pixelIs(
        strip, 17, 150,
        { 0.5f * foreground[0], 0.5f * foreground[1], 0.5f * foreground[2], 0.8f * (0.5f + 0.4f * 150.5f / 200.0f) }))
        << "left meter column";
    EXPECT_TRUE(pixelIs(strip, 16, 163, { 0.98f * foreground[0], 0.98f * foreground[1], 0.98f * foreground[2], 1.0f }))
        << "left peak mark, 1.4 times as bright at 80 % of the scale";
    EXPECT_TRUE(pixelIs(strip, 22, 150, background)) << "no right meter";
    // With the right peak also at 0.8, column 22 shows the same meter colour that the left column
    // had.
    EXPECT_TRUE(pixelIs(
        draw(gainStrip(0.5f, 0.8f, 0.8f)), 22, 150,
        { 0.5f * foreground[0], 0.5f * foreground[1], 0.5f * foreground[2], 0.8f * (0.5f + 0.4f * 150.5f / 200.0f) }));

    EXPECT_TRUE(
        pixelIs(draw(gainStrip(0.5f, -1, -1, StandardUniforms().hovered())), 20, 113, scaled(foreground, 1.2f)));
    // A press dims the handle to 0.95, even though pressed() also sets hover, which alone would
    // brighten it to 1.2.
    EXPECT_TRUE(pixelIs(draw(gainStrip(0.5f, -1, -1, pressed())), 20, 113, scaled(foreground, 0.95f)));
}

TEST_F(HeaderFooterPrograms, StrengthSliderFillsAColumnUpToItsHandle)
{
    const auto half = draw(strength(0.5f));
    // Row 49 is the middle of the 100-pixel height.
    EXPECT_TRUE(pixelIs(half, 20, 49, foreground)) << "handle at half the height";
    EXPECT_TRUE(pixelIs(half, 20, 30, withAlpha(foreground, 0.4f))) << "level column";
    EXPECT_TRUE(pixelIs(half, 20, 80, background));
    EXPECT_TRUE(pixelIs(half, 2, 89, grid)) << "tick at 90 %";
    // The corner pixel is fully transparent, so the strip's outline is rounded rather than square.
    EXPECT_TRUE(pixelIs(half, 0, 0, withAlpha(background, 0.0f))) << "rounded corner";
    const auto hovered = draw(strength(0.5f, StandardUniforms().hovered()));
    EXPECT_TRUE(pixelIs(hovered, 20, 49, scaled(foreground, 1.1f)));
    // Hover scales the level column's colour by 1.1 as well as the handle's.
    EXPECT_TRUE(pixelIs(hovered, 20, 30, scaled(withAlpha(foreground, 0.4f), 1.1f)));
    // At value 1 the handle sits on row 89, the 90 % tick.
    EXPECT_TRUE(pixelIs(draw(strength(1.0f)), 20, 89, foreground)) << "handle on the highest tick";
}

TEST_F(HeaderFooterPrograms, KeytrackButtonCutsThreeKeysIntoItsBody)
{
    // A 60 × 30 button with no uniforms of its own, so only the standard uniforms vary.
    const auto button = [&](StandardUniforms s) { return draw(widget("keytrack_button_shader", 60, 30, {}, s)); };
    const auto rest = button({});
    EXPECT_TRUE(pixelIs(rest, 30, 6, foreground)) << "body below the keys";
    EXPECT_TRUE(pixelIs(rest, 24, 20, foreground)) << "body between two keys";
    EXPECT_TRUE(pixelIs(rest, 30, 20, transparent)) << "key: shows what lies behind";
    EXPECT_TRUE(pixelIs(rest, 2, 15, transparent));
    EXPECT_TRUE(pixelIs(button(StandardUniforms().hovered()), 30, 6, scaled(foreground, 1.2f)));
    // Pressed gives 1.1, which is less than the 1.2 for plain hover, even though pressed() also
    // sets hover.
    EXPECT_TRUE(pixelIs(button(pressed()), 30, 6, scaled(foreground, 1.1f)));
}
