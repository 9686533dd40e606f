/*
 * Builds the GLSL fragment programs of three widgets: a display that draws three mode curves from
 * the red, green and blue channels of a magnitude texture, an editor that draws one curve from the
 * green channel of another texture, and a pad with a square grid and one round handle. Each body
 * is a raw string joined after shared step pieces and handed, with its snippet list, to
 * makeWidgetProgram. As the bodies use blendNormal(base, colour, mask), a mask of 1 keeps the base
 * and 0 paints the colour. The clip mask is folded into every mask with max, so nothing is painted
 * where clip is 1.
 */
#include "ui/framework/programs/CurveDisplayPrograms.h"

#include "ui/framework/programs/ShaderSources.h"
#include "ui/framework/programs/WidgetBodySteps.h"

namespace
{
// Strokes each mode's curve through 17 texel-centred heights around the pixel's column and tints
// the area below it with a quarter of the colour. Curves go C, then B, then A, so A lies on top.
// Heights are the texel value times 1.25 minus 0.02, as a fraction of the widget height. The
// lowest/highest test lets pixels far from all 17 points skip the 16 segment distances; d stays at
// 1e10, so stroke is 1 and nothing is painted. For a 100-pixel-high widget, lineWidth is clamp(6,
// 4, 9) = 6, giving h = 1.8 and reach = 3.3, and a highlight factor of 1.6 makes h = 2.88. The
// last two rectangles leave a grid-coloured band between an 8k inset and the edge, where k is the
// resolution width over 512.
constexpr std::string_view tesselDisplayBody = R"glsl(
// tessel display
uniform vec4 u_displayBackgroundColor;
uniform vec4 u_gridLineColor;
uniform vec4 u_modeAColor;
uniform vec4 u_modeBColor;
uniform vec4 u_modeCColor;
uniform vec3 u_modeHighlight;
uniform vec3 u_timeSinceModeHighlightChanged;
uniform sampler2D magnitudeData;

const float textureWidth = 1024.0;
const int curveSampleCount = 17;
const float curveHeightScale = 1.25;
const float curveHeightOffset = -0.02;
const float fillStrength = 0.25;
const float highlightTweenDuration = 0.15;
const float highlightWidthFactor = 1.6;

// The curve heights of the three modes (red A, green B, blue C) at texture coordinate x.
vec3 curveHeights(float x)
{
    return texture(magnitudeData, vec2(x, 0.5)).rgb * curveHeightScale + curveHeightOffset;
}

// The samples around this pixel's column, fetched once for the three curves: sample i lies at the centre of texel
// j - halfWindow + i, where linear filtering returns that texel exactly, so a fetch of the texel is the same value.
vec3 windowHeights[curveSampleCount];

void fetchCurveWindow(float j)
{
    int halfWindow = curveSampleCount / 2;
    for (int i = 0; i < curveSampleCount; ++i)
    {
        int texel = clamp(int(j) - halfWindow + i, 0, int(textureWidth) - 1);
        windowHeights[i] = texelFetch(magnitudeData, ivec2(texel, 0), 0).rgb * curveHeightScale + curveHeightOffset;
    }
}

vec4 drawCurve(vec4 col, vec2 st, vec2 sthandle, vec2 size, float clip, int channel, vec4 curveColor,
               float lineWidth, vec3 heightsHere)
{
    float j = floor(st.x * textureWidth);
    int halfWindow = curveSampleCount / 2;
    float h = 0.3 * lineWidth;

    // A pixel further above or below every sample than the stroke reaches is outside every segment's stroke.
    float lowest = 1.0e10;
    float highest = -1.0e10;
    for (int i = 0; i < curveSampleCount; ++i)
    {
        lowest = min(lowest, windowHeights[i][channel] * size.y);
        highest = max(highest, windowHeights[i][channel] * size.y);
    }
    float reach = h + 1.5;
    float d = 1.0e10;
    if (sthandle.y > lowest - reach && sthandle.y < highest + reach)
    {
        vec2 previous = vec2(0.0);
        for (int i = 0; i < curveSampleCount; ++i)
        {
            float x = (j - float(halfWindow) + float(i) + 0.5) / textureWidth;
            vec2 point = vec2(x * size.x, windowHeights[i][channel] * size.y);
            if (i > 0)
                d = min(d, dashed_segment(sthandle, previous, point, 0.1, 0.0, 0.0));
            previous = point;
        }
    }
    float stroke = smoothstep(h - 0.5, h + 0.5, d);

    float yc = heightsHere[channel] * size.y;
    float e = 0.004 * size.y;
    float coverage = 1.0 - smoothstep(yc - e, yc + e, sthandle.y);
    float fill = 1.0 - fillStrength * coverage;

    col = blendNormal(col, curveColor, max(fill, clip));
    return blendNormal(col, curveColor, max(stroke, clip));
}

void main()
{
    vec2 size = componentSize();
    vec2 st = getTransform(gl_FragCoord.xy);
    vec2 sthandle = st * size;
    vec2 centre = sthandle - size / 2.0;

    vec4 col = roundedBackground(u_displayBackgroundColor, sthandle, size);
    float clip = clipMask(sthandle, size);

    float lineWidth = clamp(0.06 * size.y, 4.0, 9.0);
    for (int i = 1; i <= 3; ++i)
    {
        float x = 0.25 * float(i) * size.x;
        float grid = line(sthandle, vec2(x, 0.05 * size.y), vec2(x, 0.95 * size.y), lineWidth);
        col = blendNormal(col, u_gridLineColor, max(grid, clip));
    }

    vec3 highlight;
    for (int m = 0; m < 3; ++m)
        highlight[m] = getTweenValue(u_timeSinceModeHighlightChanged[m], highlightTweenDuration,
                                     int(u_modeHighlight[m]), 1.0, highlightWidthFactor);

    fetchCurveWindow(floor(st.x * textureWidth));
    vec3 heightsHere = curveHeights(st.x);
    col = drawCurve(col, st, sthandle, size, clip, 2, u_modeCColor, lineWidth * highlight.z, heightsHere);
    col = drawCurve(col, st, sthandle, size, clip, 1, u_modeBColor, lineWidth * highlight.y, heightsHere);
    col = drawCurve(col, st, sthandle, size, clip, 0, u_modeAColor, lineWidth * highlight.x, heightsHere);

    float k = u_resolution.x / 512.0;
    float inner = clamp(RectangleSDF(centre, size - vec2(8.0 * k), 4.0 * k), 0.0, 1.0);
    col = blendNormal(u_gridLineColor, col, inner);
    float outer = clamp(RectangleSDF(centre, size - vec2(0.1 * k), 8.0 * k), 0.0, 1.0);
    col = blendNormal(u_displayBackgroundColor, col, outer);

    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Draws one curve from the green channel, scaled by 0.7 and lifted by 0.15, with the same
// quarter-strength fill below it. Unlike the display, its 17 points sit at the pixel's own x plus
// whole-texel offsets and are read with filtering, so they follow the pixel rather than snapping
// to texel centres. For a 60-pixel-high widget the grid width is clamp(7.2, 4, 9) = 7.2; the skip
// test's reach is 0.35 times the hover-scaled curve width plus one pixel.
constexpr std::string_view bandpassBody = R"glsl(
// band-pass editor
uniform vec4 u_colorBackground;
uniform vec4 u_colorGridLines;
uniform sampler2D fftData;

const float textureWidth = 1024.0;
const int curveSampleCount = 17;
const float curveHeightScale = 0.7;
const float curveHeightOffset = 0.15;
const float fillStrength = 0.25;
const float tweenDuration = 0.09;

float curveHeight(float x)
{
    return texture(fftData, vec2(x, 0.5)).g * curveHeightScale + curveHeightOffset;
}

void main()
{
    vec2 size = componentSize();
    vec2 st = getTransform(gl_FragCoord.xy);
    vec2 sthandle = st * size;
    float lineWidthScale = hoverWidthScale(tweenDuration);
    float colorScale = hoverColorScale(tweenDuration);

    vec4 col = roundedBackground(u_colorBackground, sthandle, size);
    float clip = clipMask(sthandle, size);

    float lineWidth = clamp(0.12 * size.y, 4.0, 9.0);
    for (int i = 1; i <= 3; ++i)
    {
        float x = 0.25 * float(i) * size.x;
        float grid = line(sthandle, vec2(x, 0.05 * size.y), vec2(x, 0.95 * size.y), lineWidth);
        col = blendNormal(col, u_colorGridLines, max(grid, clip));
    }

    float curveWidth = lineWidth * lineWidthScale;
    int halfWindow = curveSampleCount / 2;
    vec2 points[curveSampleCount];
    float lowest = 1.0e10;
    float highest = -1.0e10;
    for (int i = 0; i < curveSampleCount; ++i)
    {
        float x = st.x + float(i - halfWindow) / textureWidth;
        points[i] = vec2(x * size.x, curveHeight(x) * size.y);
        lowest = min(lowest, points[i].y);
        highest = max(highest, points[i].y);
    }
    // A pixel further above or below every point than the stroke reaches is outside every segment's stroke.
    float reach = 0.35 * curveWidth + 1.0;
    float stroke = 1.0;
    if (sthandle.y > lowest - reach && sthandle.y < highest + reach)
        for (int i = 1; i < curveSampleCount; ++i)
            stroke = min(stroke, line(sthandle, points[i - 1], points[i], curveWidth));

    float yc = curveHeight(st.x) * size.y;
    float e = 0.004 * size.y;
    float coverage = 1.0 - smoothstep(yc - e, yc + e, sthandle.y);
    float fill = 1.0 - fillStrength * coverage;

    vec4 curveColor = u_color * colorScale;
    col = blendNormal(col, curveColor, max(fill, clip));
    col = blendNormal(col, curveColor, max(stroke, clip));

    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Draws a 5 by 5 line grid spanning the widget inset by 5% on each side, and a filled disc at the
// values clamped to 0..1 and mapped onto that span. For a 200 by 200 widget, low is 10 and high is
// 190, so values (0.5, 0.5) put the handle at (100, 100). The grid width there is clamp(12, 2, 4)
// = 4 and the radius is clamp(12, 6, 18) = 12 before the hover width scale.
constexpr std::string_view xyPadBody = R"glsl(
// xy pad
uniform float u_valueX;
uniform float u_valueY;
uniform vec4 u_colorBackground;
uniform vec4 u_colorGridLines;

const float tweenDuration = 0.09;
const float gridInset = 0.05;
const int gridDivisions = 4;

void main()
{
    vec2 size = componentSize();
    vec2 st = getTransform(gl_FragCoord.xy);
    vec2 sthandle = st * size;
    float lineWidthScale = hoverWidthScale(tweenDuration);
    float colorScale = hoverColorScale(tweenDuration);

    vec4 col = roundedBackground(u_colorBackground, sthandle, size);
    float clip = clipMask(sthandle, size);

    float m = min(size.x, size.y);
    float gridWidth = clamp(0.06 * m, 2.0, 4.0);
    vec2 low = gridInset * size;
    vec2 high = (1.0 - gridInset) * size;
    for (int i = 0; i <= gridDivisions; ++i)
    {
        float t = float(i) / float(gridDivisions);
        float x = mix(low.x, high.x, t);
        float y = mix(low.y, high.y, t);
        col = blendNormal(col, u_colorGridLines, max(line(sthandle, vec2(x, low.y), vec2(x, high.y), gridWidth), clip));
        col = blendNormal(col, u_colorGridLines, max(line(sthandle, vec2(low.x, y), vec2(high.x, y), gridWidth), clip));
    }

    vec2 handle = mix(low, high, clamp(vec2(u_valueX, u_valueY), 0.0, 1.0));
    float radius = clamp(0.06 * m, 6.0, 18.0) * lineWidthScale;
    float coverage = 1.0 - smoothstep(radius - 1.0, radius + 1.0, distance(sthandle, handle));
    col = blendNormal(col, u_color * colorScale, clamp(1.0 - coverage, 0.0, 1.0));

    color = to_greyscale_if_bypassed(col);
}
)glsl";

} // namespace

ShaderProgramSource tesselDisplayProgram()
{
    using enum ShaderSnippet;
    // The tessel body calls neither hoverWidthScale nor hoverColorScale, and its body pieces leave
    // out hoverScaleSteps, which the other two bodies are joined after.
    return makeWidgetProgram("tesselDisplay", { transform, rectangleSdf, line, blend, greyscale, tween },
                             joinBodyPieces({ localFrameSteps, tesselDisplayBody }));
}

ShaderProgramSource bandpassComponentProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("bandpassComponentShader",
                             { transform, spline, line, blend, rectangleSdf, greyscale, tween },
                             joinBodyPieces({ localFrameSteps, hoverScaleSteps, bandpassBody }));
}

ShaderProgramSource xyPadProgram()
{
    using enum ShaderSnippet;
    // Joins the same two step pieces as the band-pass program, but its snippet list has no spline.
    return makeWidgetProgram("xy_pad", { transform, line, blend, rectangleSdf, greyscale, tween },
                             joinBodyPieces({ localFrameSteps, hoverScaleSteps, xyPadBody }));
}
