/*
 * Builds the GLSL programs for the footer's phase button, oversampling bar and gain faders, the
 * modes' strength slider and the keytracking button. Each control's main() is a raw string here,
 * and its program function passes makeWidgetProgram the registered name, the snippets main() calls
 * and the body pieces given to joinBodyPieces, with the local body last. Every body ends by
 * routing its colour through to_greyscale_if_bypassed, which also writes bloomColor, so every list
 * includes greyscale.
 */
#include "ui/framework/programs/FooterPrograms.h"

#include "ui/framework/programs/ShaderSources.h"
#include "ui/framework/programs/WidgetBodySteps.h"

namespace
{
constexpr std::string_view phaseIconBody = R"glsl(
// circle crossed by a diagonal
uniform vec4 u_color_bg;

void main()
{
    vec2 s = squareCoords();
    vec4 col = u_color_bg;
    float widthScale = Tween(0.1, 1.0, 1.15);
    float colorScale = Tween(0.1, 1.0, 1.1);
    float w = 0.1 * (u_isMouseOver == 1 ? 1.2 : 1.0) * widthScale;
    col = blendNormal(col, u_color * colorScale, line(s, vec2(0.15), vec2(0.85), w));
    col = blendNormal(col, u_color * colorScale, ring(s, vec2(0.5), 0.25, w * 0.5));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// The bar is 0.925·size.x·u_value wide and its centre moves with it, so its left edge stays at
// 0.0375·size.x. At u_value 0.5 and size.x 200, the bar is 92.5 wide, centred at 53.75, and starts
// at 7.5. Alpha ramps from 0.9 at s.y 0 to 1.0 at s.y 1.
constexpr std::string_view oversamplingBody = R"glsl(
// bar filled from the left
uniform float u_value;
uniform vec4 u_color_bg;
uniform vec4 u_color_bg_slider;

void main()
{
    vec2 size = quadSize();
    vec2 s = squareCoords();
    vec2 p = pixelCoords();
    vec4 col = u_color_bg;
    float colorScale = Tween(0.1, 1.0, 1.15);
    float radius = u_resolution.x * 0.005;
    vec2 barSize = vec2(0.925 * size.x * u_value, 0.8 * size.y);
    vec2 centre = vec2(size.x / 2.0 - 0.925 * (1.0 - u_value) * size.x / 2.0, size.y / 2.0);
    col = blendNormal(col, u_color_bg_slider * colorScale, Box(p, centre, barSize, radius));
    col.a *= 0.9 + 0.1 * s.y;
    color = to_greyscale_if_bypassed(col);
}
)glsl";

constexpr std::string_view gainInOutBody = R"glsl(
// fader with a tick scale and two level meters
uniform float u_value;
uniform float u_peakValueL;
uniform float u_peakValueR;
uniform float u_peakMeterMin;
uniform float u_peakMeterMax;
uniform vec4 u_backgroundColor;
uniform vec4 u_gridLineColor;

const float scaleBottom = 0.16;
const float scaleHeight = 0.82;

float levelHeight(float db)
{
    // An empty scale (both ends equal) puts every tick at the bottom instead of dividing by zero.
    float range = u_peakMeterMax - u_peakMeterMin;
    return scaleBottom + (range != 0.0 ? scaleHeight * (db - u_peakMeterMin) / range : 0.0);
}

vec4 tick(vec4 col, vec2 s, float width, float y, float gap, float strokeWidth)
{
    col = blendNormal(col, u_gridLineColor, line(s, vec2(0.5 - width / 2.0, y), vec2(0.5 - gap, y), strokeWidth));
    return blendNormal(col, u_gridLineColor, line(s, vec2(0.5 + gap, y), vec2(0.5 + width / 2.0, y), strokeWidth));
}

vec4 meter(vec4 col, vec2 s, float level, float columnLeft, float columnRight, float markLeft, float markRight,
           float handleWidth)
{
    if (level < 0.0)
        return col;
    float f = 1.0 + 0.5 * level;
    float top = scaleBottom + scaleHeight * level;
    if (s.y > scaleBottom && s.y < top && s.x > columnLeft && s.x <= columnRight)
        col = vec4(0.5 * u_color.rgb, 0.8 * (0.5 + 0.4 * s.y));
    return blendNormal(col, vec4(0.7 * f * u_color.rgb, 1.0),
                       line(s, vec2(markLeft, top), vec2(markRight, top), handleWidth * 0.75 * f));
}

void main()
{
    vec2 size = quadSize();
    vec2 s = squareCoords();
    vec2 p = pixelCoords();
    float r = size.x / size.y;

    vec4 col = u_backgroundColor;
    float handleY = scaleBottom + scaleHeight * u_value;
    float widthScale = Tween(0.1, 1.0, 1.2);
    float railScale = Tween(0.1, 1.1, 1.0);
    float handleWidth = 0.02 * widthScale;

    float smallGap = 0.4 * r;
    float smallWidth = 0.075 * r;
    col = tick(col, s, size.x, levelHeight(u_peakMeterMax), smallGap, smallWidth);
    col = tick(col, s, size.x, levelHeight(0.0), 0.3 * r, 0.15 * r);
    col = tick(col, s, size.x, levelHeight(-6.0), smallGap, smallWidth);
    col = tick(col, s, size.x, levelHeight(-12.0), smallGap, smallWidth);
    col = tick(col, s, size.x, levelHeight(-18.0), smallGap, smallWidth);
    col = tick(col, s, size.x, levelHeight(u_peakMeterMin), smallGap, smallWidth);

    col = meter(col, s, u_peakValueL, 0.47, 0.5, 0.46, 0.5, handleWidth);
    col = meter(col, s, u_peakValueR, 0.5, 0.53, 0.5, 0.54, handleWidth);

    float fillDistance = RectangleSDF(p - size / 2.0 - vec2(0.0, 0.08 * size.y), vec2(0.4 * size.x, 0.82 * size.y),
                                      0.002 * size.y);
    if (s.y < handleY && fillDistance < 5.0)
    {
        float e = 0.3 * (1.0 - s.y) * railScale;
        float t = clamp((0.1 - e) / (0.0 - e), 0.0, 1.0);
        float smoothT = t * t * (3.0 - 2.0 * t);
        col = blendNormal(col, vec4(u_color.rgb, 0.6), 0.6 + 0.4 * smoothT);
    }

    col = blendNormal(col, u_color * Press(0.95, 1.2), line(s, vec2(0.42, handleY), vec2(0.58, handleY), handleWidth));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

constexpr std::string_view strengthSliderBody = R"glsl(
// vertical fader on a rounded panel
uniform float u_value;
uniform vec4 u_backgroundColor;
uniform vec4 u_gridLineColor;

void main()
{
    vec2 size = quadSize();
    vec2 s = squareCoords();
    vec2 p = pixelCoords();
    float r = size.x / size.y;
    float radius = u_resolution.x * 0.005;

    vec4 col = vec4(u_backgroundColor.rgb, 0.0);
    float widthScale = Tween(0.1, 1.0, 1.2);
    float railScale = Tween(0.1, 1.0, 1.1);

    col = blendNormal(col, u_backgroundColor, Box(p, size / 2.0, size, radius));

    const float tickY[5] = float[5](0.9, 0.7, 0.5, 0.3, 0.1);
    const float tickWidth[5] = float[5](0.075, 0.075, 0.1, 0.075, 0.075);
    for (int i = 0; i < 5; ++i)
    {
        float w = 1.5 * r * tickWidth[i];
        col = blendNormal(col, u_gridLineColor,
                          line(s, vec2(0.5 - size.x / 2.0, tickY[i]), vec2(0.5 - 0.325 * r, tickY[i]), w));
        col = blendNormal(col, u_gridLineColor,
                          line(s, vec2(0.5 + 0.325 * r, tickY[i]), vec2(0.5 + size.x / 2.0, tickY[i]), w));
    }

    vec2 levelSize = vec2(0.45 * size.x, 0.8 * size.y * u_value);
    vec2 levelCentre = vec2(size.x / 2.0, 0.1 * size.y + 0.4 * size.y * u_value);
    col = blendNormal(col, vec4(u_color.rgb, 0.4) * railScale, Box(p, levelCentre, levelSize, 0.5 * radius));

    float y = 0.1 + 0.8 * u_value;
    col = blendNormal(col, u_color * railScale, line(s, vec2(0.42, y), vec2(0.58, y), 0.08 * widthScale));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// The body box is 0.8 by 0.7 of the quad, scaled on hover, and its corner radius is capped at 5.0.
// Three keys at 1.75/6, 3/6 and 4.25/6 of the width are cut into it in the background colour. Each
// key is a short wide box (0.1 by 0.5) plus a tall narrow one (0.04 by 0.8), both centred at 2/3
// of the height.
constexpr std::string_view keytrackButtonBody = R"glsl(
// rounded body with three piano keys
uniform vec4 u_color_bg;

void main()
{
    vec2 size = quadSize();
    vec2 p = pixelCoords();
    float colorScale = Press(1.1, 1.2);
    float widthScale = Tween(0.1, 1.0, 1.05);

    vec4 col = u_color_bg;
    vec2 bodySize = vec2(0.8 * size.x, 0.7 * size.y) * widthScale;
    col = blendNormal(col, u_color * colorScale,
                      Box(p, size / 2.0, bodySize, min(0.35 * size.y * widthScale, 5.0)));

    const float keyCentres[3] = float[3](1.75 / 6.0, 3.0 / 6.0, 4.25 / 6.0);
    for (int i = 0; i < 3; ++i)
        col = blendNormal(col, u_color_bg, Box(p, vec2(size.x * keyCentres[i], size.y * 2.0 / 3.0),
                                               vec2(0.1 * size.x, 0.5 * size.y), 0.0));
    for (int i = 0; i < 3; ++i)
        col = blendNormal(col, u_color_bg, Box(p, vec2(size.x * keyCentres[i], size.y * 2.0 / 3.0),
                                               vec2(0.04 * size.x, 0.8 * size.y), 0.0));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

} // namespace

ShaderProgramSource phaseIconProgram()
{
    using enum ShaderSnippet;
    // ring() comes from ringSdf, which no other program in this file lists. Leaving out a snippet
    // that a body calls makes the GLSL compile fail on an undeclared function.
    return makeWidgetProgram("phase_icon", { transform, blend, rectangleSdf, line, ringSdf, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, phaseIconBody }));
}

ShaderProgramSource oversamplingBackgroundProgram()
{
    using enum ShaderSnippet;
    // None of these snippets calls another, so their order only sets where each function appears
    // in the text.
    return makeWidgetProgram("oversamplingBackground", { transform, blend, rectangleSdf, line, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, oversamplingBody }));
}

ShaderProgramSource gainInOutProgram()
{
    using enum ShaderSnippet;
    // gainInOutBody calls RectangleSDF directly rather than Box, and its piece list has no
    // widgetBoxSteps.
    return makeWidgetProgram("gain_in_out", { line, transform, blend, rectangleSdf, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, gainInOutBody }));
}

ShaderProgramSource strengthSliderProgram()
{
    using enum ShaderSnippet;
    // Naming a snippet twice makes assembleFragmentSource throw std::invalid_argument when this
    // function runs, not when the C++ compiles.
    return makeWidgetProgram(
        "strength_slider", { line, transform, blend, rectangleSdf, greyscale, tween },
        joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, strengthSliderBody }));
}

ShaderProgramSource keytrackButtonProgram()
{
    using enum ShaderSnippet;
    // Like every body here that calls Tween or Press, this one is preceded by widgetHoverSteps.
    return makeWidgetProgram(
        "keytrack_button_shader", { transform, line, blend, greyscale, rectangleSdf, tween },
        joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, keytrackButtonBody }));
}
