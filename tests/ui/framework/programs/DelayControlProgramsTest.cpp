/*
 * Draws the delay section's controls: a balance slider, a two-handle ping-pong pan strip, the
 * no-delay dashes and feedback rings. Each is rendered through one helper, control(), and pixels
 * of the rendered picture are checked. control() sets the colours every control shares, then hands
 * the program to a per-control setter for its own uniforms.
 */
#include "ui/framework/programs/WidgetProgramProbes.h"

using probe::background;
using probe::foreground;
using probe::grid;

namespace
{
// A colour distinct from foreground and background, so a tick pixel can be told apart from both.
const Rgba tick{ 0.60f, 0.60f, 0.70f, 1.0f };

ProgramDraw control(const std::string& program, int width, int height,
                    std::function<void(juce::OpenGLShaderProgram&)> own, StandardUniforms standard = {})
{
    // The caller's StandardUniforms keep their hover and press state; only the colour is replaced
    // with foreground.
    ProgramDraw d;
    d.program = program;
    d.width = width;
    d.height = height;
    d.standard = standard;
    d.standard.color = foreground;
    d.setUniforms = [own](juce::OpenGLShaderProgram& p)
    {
        p.setUniform("u_colorBackground", background[0], background[1], background[2], background[3]);
        p.setUniform("u_tickColor", tick[0], tick[1], tick[2], tick[3]);
        p.setUniform("u_railColor", 1.0f, 1.0f, 1.0f, 1.0f);
        // Runs after the shared colours, so a control's setter can also override any of them.
        own(p);
    };
    return d;
}

ProgramDraw balance(float value, StandardUniforms standard = {})
{
    // An odd width of 201 puts value 0.5 on pixel column 100, midway between the ticks at 25 and
    // 176.
    return control(
        "balanceSliderShader", 201, 50, [value](auto& p) { p.setUniform("u_value", value); }, standard);
}

// A strip 205 x 50: the ping handle at value 0 has its centre at (20.5, 25), radius 10 at rest.
ProgramDraw pingPong(float ping, float pong, int active, int hovered, StandardUniforms standard = {})
{
    return control(
        "pingPongPanSliderShader", 205, 50,
        [=](auto& p)
        {
            // In the tests, u_hoveredHandle 1 and u_activeHandle 1 each highlight the ping handle,
            // and 0 leaves both handles plain.
            p.setUniform("u_pingValue", ping);
            p.setUniform("u_pongValue", pong);
            p.setUniform("u_activeHandle", GLint(active));
            p.setUniform("u_hoveredHandle", GLint(hovered));
        },
        standard);
}
} // namespace

using DelayControlPrograms = WidgetProgramTest;

TEST_F(DelayControlPrograms, BalanceHandleTravelsBetweenTheTicks)
{
    // 201 x 50: ticks 25 pixels in from each end (x = 25 and 176), handle radius 10 at rest.
    const auto middle = draw(balance(0.5f));
    EXPECT_TRUE(pixelIs(middle, 100, 25, foreground));
    EXPECT_TRUE(pixelIs(middle, 25, 25, tick));
    EXPECT_TRUE(pixelIs(middle, 176, 25, tick));
    EXPECT_TRUE(pixelIs(middle, 60, 25, background)) << "no rail between the ticks";
    EXPECT_TRUE(pixelIs(middle, 25, 40, background)) << "ticks run from 30 % to 70 % of the height";
    EXPECT_TRUE(pixelIs(draw(balance(0.0f)), 25, 25, foreground));
    EXPECT_TRUE(pixelIs(draw(balance(1.0f)), 176, 25, foreground));
    // Hovered, the handle grows to radius 12 and brightens by 1.2; pressed it brightens by 1.1.
    EXPECT_TRUE(pixelIs(draw(balance(0.5f, StandardUniforms().hovered())), 110, 24, scaledRgb(foreground, 1.2f)));
    EXPECT_TRUE(pixelIs(middle, 110, 24, background));
    StandardUniforms pressed = StandardUniforms().hovered();
    pressed.isMouseDown = 1;
    EXPECT_TRUE(pixelIs(draw(balance(0.5f, pressed)), 100, 25, scaledRgb(foreground, 1.1f)));
}

TEST_F(DelayControlPrograms, PingPongBandJoinsTheHandlesAndOnlyTheHighlightedHandleGrows)
{
    const Rgba band = withAlpha(foreground, 0.25f);
    const auto apart = draw(pingPong(0.0f, 1.0f, 0, 0));
    EXPECT_TRUE(pixelIs(apart, 60, 25, band));
    EXPECT_TRUE(pixelIs(apart, 60, 36, background)) << "the band is 35 % of the height tall";
    EXPECT_TRUE(pixelIs(apart, 20, 25, foreground)) << "ping: a filled disc";
    EXPECT_TRUE(pixelIs(apart, 184, 24, tick)) << "pong: a ring, its hole shows the right tick";
    EXPECT_TRUE(pixelIs(apart, 193, 24, foreground)) << "pong ring between 0.7 and 0.95 of its radius";
    EXPECT_TRUE(pixelIs(apart, 102, 25, tick)) << "middle tick";
    EXPECT_TRUE(pixelIs(apart, 30, 24, band)) << "10 pixels from the ping centre: outside the resting disc";

    const auto equal = draw(pingPong(0.5f, 0.5f, 0, 0));
    EXPECT_TRUE(pixelIs(equal, 60, 25, background)) << "equal values draw no band";

    // Pointer over the strip but over neither handle: nothing changes.
    const auto hoveredStrip = draw(pingPong(0.0f, 1.0f, 0, 0, StandardUniforms().hovered()));
    EXPECT_TRUE(pixelIs(hoveredStrip, 30, 24, band));
    EXPECT_TRUE(pixelIs(hoveredStrip, 20, 25, foreground));
    // Ping hovered or dragged: radius 12 and colour x 1.2.
    for (int active : { 0, 1 })
    {
        // Runs twice: once with ping hovered but not dragged (active 0, hovered 1), and once
        // dragged but not hovered (active 1, hovered 0). Both must give the same grown, brightened
        // ping disc.
        const auto highlighted = draw(pingPong(0.0f, 1.0f, active, 1 - active, StandardUniforms().hovered()));
        EXPECT_TRUE(pixelIs(highlighted, 30, 24, scaledRgb(foreground, 1.2f)));
        EXPECT_TRUE(pixelIs(highlighted, 193, 24, foreground)) << "the pong ring keeps its size and colour";
    }
}

TEST_F(DelayControlPrograms, NoneDelayDrawsSevenDashesClearOfTheOuterNinths)
{
    // The setter sets nothing, so only the shared colours reach the program.
    const auto picture = draw(control("noneDelayShader", 180, 40, [](auto&) {}));
    int dashes = 0;
    bool inDash = false;
    for (int x = 0; x < 180; ++x)
    {
        const auto c = picture.colourAt(x, 20);
        // Only red and green are compared, within 0.02, to decide a pixel is part of a dash.
        const bool painted = std::abs(c[0] - foreground[0]) < 0.02f && std::abs(c[1] - foreground[1]) < 0.02f;
        // Counts rising edges along row 20, so each run of painted pixels counts once, however
        // long.
        dashes += painted && !inDash ? 1 : 0;
        inDash = painted;
        // The outer ninths of 180 are 20 pixels: columns 0 to 19 and 160 to 179 must stay
        // background.
        if (x < 20 || x >= 160)
        {
            EXPECT_TRUE(pixelIs(picture, x, 20, background)) << x;
        }
    }
    EXPECT_EQ(dashes, 7);
    EXPECT_TRUE(pixelIs(picture, 30, 20, foreground));
    EXPECT_TRUE(pixelIs(picture, 40, 20, background)) << "gap between the first two dashes";
    EXPECT_TRUE(pixelIs(picture, 30, 30, background));
}

TEST_F(DelayControlPrograms, FeedbackRingsFadeTowardsTheRightByTheValue)
{
    // 210 x 30: ring slots every 30 pixels, inner radius 3.75, thickness 1.5; drawn with u_value alone.
    const auto ringsAt = [&](float value)
    { return draw(control("feedbackSliderShader", 210, 30, [value](auto& p) { p.setUniform("u_value", value); })); };
    const auto empty = ringsAt(0.0f);
    EXPECT_TRUE(pixelIs(empty, 184, 15, blendNormal(background, foreground, 6.0f / 7.0f))) << "rightmost ring 1/7";
    EXPECT_TRUE(pixelIs(empty, 34, 15, blendNormal(background, foreground, 1.0f / 7.0f))) << "leftmost ring 6/7";
    EXPECT_TRUE(pixelIs(empty, 30, 15, background)) << "inside a ring";
    const auto full = ringsAt(1.0f);
    EXPECT_TRUE(pixelIs(full, 184, 15, foreground));
    EXPECT_TRUE(pixelIs(full, 34, 15, foreground));
}
