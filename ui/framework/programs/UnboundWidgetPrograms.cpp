/*
 * Builds the GLSL programs for the frequency, Q and skew sliders, the sorter and foldback buttons,
 * the delay dial, the EQ curve, the spread patterns and the bell, plus a debug gradient and the
 * tooltip panel. Each control's main() is a raw string, and its program function passes
 * makeWidgetProgram the registered name, the snippets the body calls and the pieces for
 * joinBodyPieces. Four bodies share curveDistanceSteps, which declares curveValue; each of those
 * bodies defines it, so it must come after that piece, and their programs list
 * distanceToLineSegment.
 */
#include "ui/framework/programs/UnboundWidgetPrograms.h"

#include "ui/framework/programs/ShaderSources.h"
#include "ui/framework/programs/WidgetBodySteps.h"

namespace
{
// Colours each pixel from its window position over u_resolution, taking blue from u_color. It
// needs no snippet, writes only color and leaves bloomColor unset.
constexpr std::string_view basicBody = R"glsl(
// debug gradient
void main()
{
    color = vec4(gl_FragCoord.x / u_resolution.x, gl_FragCoord.y / u_resolution.y, u_color.b, 1.0);
}
)glsl";

// Draws a rounded panel over the whole quad in u_color, with a corner radius of 0.5% of
// u_resolution.x. Alpha scales from 0.9 at the bottom to 1.0 at the top, and there is no hover
// state.
constexpr std::string_view tooltipBody = R"glsl(
// rounded panel with a vertical alpha gradient
uniform float u_value;
uniform vec4 u_color_bg;

void main()
{
    vec2 size = quadSize();
    vec4 col = vec4(0.0);
    col = blendNormal(col, u_color, Box(pixelCoords(), size / 2.0, size, u_resolution.x * 0.005));
    col.a *= 0.9 + 0.1 * squareCoords().y;
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// With k = 0.2·height, the rail spans 0.9 of the width (0.05 to 0.95). The handle centre runs
// (0.05 + 0.9·u_value)·width along it, so at u_value 0.5 and width 200 it sits at 100. The rail's
// corner is min(0.0875, 0.06)·height, which is 0.06·height for any positive height. The handle is
// k by 4k, and its colour jumps to 1.1 while the mouse is down instead of following the hover
// tween.
constexpr std::string_view frequencySliderBody = R"glsl(
// horizontal slider with a rail and a handle
uniform float u_value;
uniform vec4 u_color_bg;
uniform vec4 u_color_bg_slider;
uniform vec4 u_colorFrequencyRail;
uniform float u_width_scale;

void main()
{
    vec2 size = quadSize();
    vec2 p = pixelCoords();
    float k = 0.2 * size.y;
    vec4 col = u_color_bg;
    col = blendNormal(col, u_color_bg_slider, Box(p, size / 2.0, vec2(size.x, size.y * u_width_scale), 0.3 * k));
    col = blendNormal(col, u_colorFrequencyRail,
                      Box(p, size / 2.0, vec2(0.9 * size.x, 0.175 * size.y), min(0.0875 * size.y, 0.3 * k)));
    float colorScale = u_isMouseDown == 1 ? 1.1 : Tween(0.1, 1.0, 1.2);
    float handleScale = Tween(0.1, 1.0, 1.05);
    vec2 handleCentre = vec2((0.05 + 0.9 * u_value) * size.x, size.y / 2.0);
    col = blendNormal(col, u_color * colorScale, Box(p, handleCentre, vec2(1.0, 4.0) * k * handleScale, 0.3 * k));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Tests the chords between curveValue at x = s.x + i·chordWidth and at the next step, for i from
// firstChord to lastChord, and keeps the nearest, starting from 100. Only curve points inside that
// x window count. For example, qSlider's chords −6..5 of 0.25/size.x cover s.x ± 1.5/size.x.
constexpr std::string_view curveDistanceSteps = R"glsl(
// distance to a curve sampled in chords around the fragment
float curveValue(float x);

float curveDistance(vec2 s, int firstChord, int lastChord, float chordWidth)
{
    float d = 100.0;
    for (int i = firstChord; i <= lastChord; ++i)
    {
        float x = s.x + float(i) * chordWidth;
        d = min(d, distanceToLineSegment(vec2(x, curveValue(x)), vec2(x + chordWidth, curveValue(x + chordWidth)), s));
    }
    return d;
}
)glsl";

// The width factor runs from 3.6 at u_value 0 to 0.6 at 1. The curve sits near 0.5 at the edges,
// falls toward 0.1 as x nears 0.5 from the left and jumps to 0.9 just right of it; the vertical
// line at x 0.5 spans that jump. At x 0 the curve is about 0.498 for u_value 0 but 0.336 for
// u_value 1, since xs is −0.3, so higher values spread the bend across the width.
constexpr std::string_view qSliderBody = R"glsl(
// curve whose steepness follows the value
uniform float u_value;
uniform vec4 u_color_bg;
uniform vec4 u_color_bg_slider;

float curveValue(float x)
{
    float width = ((1.0 - u_value) + 0.2) * 3.0;
    float xs = (x - 0.5) * width;
    float v = xs > 0.0 ? -0.5 * exp(-2.97 * xs) : 0.5 * exp(2.97 * xs);
    return -0.8 * v + 0.5;
}

void main()
{
    vec2 size = quadSize();
    vec2 s = squareCoords();
    vec4 col = u_color_bg;
    col = blendNormal(col, u_color_bg_slider, Box(pixelCoords(), size / 2.0, vec2(size.x, 0.8 * size.y), 4.0));
    float d = curveDistance(s, -6, 5, 0.25 / size.x);
    float widthScale = Tween(0.1, 1.0, 1.3);
    float colorScale = Press(1.1, 1.2);
    float w = 0.02 * widthScale;
    col = blendNormal(col, u_color * colorScale, smoothstep(w, w + 0.01, d));
    col = blendNormal(col, u_color * colorScale, line(s, vec2(0.5, 0.1), vec2(0.5, 0.9), 0.08 * sqrt(widthScale)));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Each handle sits at its offset plus u_width·value; offset 0.05, width 0.9 and value 0.2 put it
// at 0.23 of the width. The background rail spans u_lowerOffset to 1 − u_lowerOffset. The
// highlighted range uses abs(), so it draws the same if the handles cross. Each handle has its own
// 0.15 s hover tween via getTweenValue, and its mask is the clamped RectangleSDF, fading over one
// unit outside the edge.
constexpr std::string_view frequencyRangeBody = R"glsl(
// range slider with two handles
uniform float u_valueLowerFrequency;
uniform float u_valueUpperFrequency;
uniform int u_isMouseOverLowerFrequency;
uniform float u_timeSinceMouseOverLowerFrequencyChanged;
uniform int u_isMouseOverUpperFrequency;
uniform float u_timeSinceMouseOverUpperFrequencyChanged;
uniform vec4 u_colorBackground;
uniform vec4 u_railColor;
uniform vec4 u_backgroundRailColor;
uniform float u_lowerOffset;
uniform float u_upperOffset;
uniform float u_width;

vec4 drawHandle(vec4 col, vec2 p, vec2 size, float x, float timeSinceChange, int hovered)
{
    float widthScale = getTweenValue(timeSinceChange, 0.15, hovered, 1.0, 1.15);
    float colorScale = getTweenValue(timeSinceChange, 0.15, hovered, 1.0, 1.1);
    float handleWidth = 0.02 * size.x * widthScale;
    float mask = clamp(RectangleSDF(p - vec2(x * size.x, size.y / 2.0), vec2(handleWidth, 0.95 * size.y),
                                    handleWidth / 2.0), 0.0, 1.0);
    return blendNormal(col, u_color * colorScale, mask);
}

void main()
{
    vec2 size = quadSize();
    vec2 p = pixelCoords();
    float k = 0.2 * size.y;
    float xLower = u_lowerOffset + u_width * u_valueLowerFrequency;
    float xUpper = u_upperOffset + u_width * u_valueUpperFrequency;
    float railRadius = min(0.06 * size.y, 0.3 * k);

    vec4 col = vec4(u_colorBackground.rgb, 0.0);
    col = blendNormal(col, u_backgroundRailColor,
                      Box(p, size / 2.0, vec2(size.x * (1.0 - 2.0 * u_lowerOffset), 0.12 * size.y), railRadius));
    vec2 rangeCentre = vec2(0.5 * (xLower + xUpper) * size.x, size.y / 2.0);
    vec2 rangeSize = vec2(abs(xUpper - xLower) * size.x, 0.12 * size.y);
    col = blendNormal(col, vec4(u_railColor.rgb, 0.5), Box(p, rangeCentre, rangeSize, railRadius));
    col = drawHandle(col, p, size, xLower, u_timeSinceMouseOverLowerFrequencyChanged, u_isMouseOverLowerFrequency);
    col = drawHandle(col, p, size, xUpper, u_timeSinceMouseOverUpperFrequencyChanged, u_isMouseOverUpperFrequency);
    color = to_greyscale_if_bypassed(col);
}
)glsl";

constexpr std::string_view frequencyOffsetBody = R"glsl(
// dotted rail with a handle
uniform float u_value;
uniform vec4 u_color_bg;
uniform vec4 u_color_rail;

void main()
{
    vec2 size = quadSize();
    vec2 p = pixelCoords();
    float k = 0.2 * size.y;
    float railScale = Tween(0.1, 1.0, 1.2);
    float handleScale = Press(1.1, 1.2);
    float widthScale = Tween(0.1, 1.0, 1.05);

    vec4 col = vec4(0.0);
    float railHeight = 0.15 * size.y * widthScale;
    col = blendNormal(col, u_color_rail * railScale,
                      Box(p, size / 2.0, vec2(0.8 * size.x, railHeight), railHeight / 2.0));
    float dotRadius = 0.2 * k * widthScale;
    for (int i = -3; i <= 3; ++i)
    {
        vec2 centre = vec2(size.x / 2.0 + float(i) * 0.8 * size.x * 0.85 * 0.5 / 3.0, size.y / 2.0);
        col = blendNormal(col, u_color * railScale, smoothstep(0.0, 0.2, ring(p, centre, 0.0, dotRadius)));
    }
    vec2 handleSize = vec2(0.625, 3.3) * k * widthScale;
    col = blendNormal(col, u_color * handleScale, Box(p, vec2((0.15 + 0.7 * u_value) * size.x, size.y / 2.0),
                                                      handleSize, min(0.2 * k, handleSize.x / 2.0)));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// The centred bar is 0.8·width·u_value wide, and the two handles sit at its ends,
// ±0.4·width·u_value from the middle. At width 200 and u_value 0.5 they are at 60 and 140; at 0
// both overlap at the centre. Tweens here last 0.075 s, and the square root of lw softens the
// height change.
constexpr std::string_view distributionWidthBody = R"glsl(
// centred bar with a handle at each end
uniform float u_value;
uniform vec4 u_color_bg;
uniform vec4 u_color_rail;

void main()
{
    vec2 size = quadSize();
    vec2 p = pixelCoords();
    float k = 0.2 * size.y;
    float railScale = Tween(0.075, 1.0, 1.2);
    float handleScale = Press(1.1, 1.2);
    float lw = Tween(0.075, 1.0, 1.05);

    vec4 col = vec4(0.0);
    col = blendNormal(col, u_color_rail * railScale,
                      Box(p, size / 2.0, vec2(0.8 * size.x * u_value, 0.5 * size.y * sqrt(lw)), 0.0));
    vec2 handleSize = vec2(0.35 * k * lw, 3.0 * k * sqrt(lw));
    float handleRadius = min(0.3 * k, handleSize.x / 2.0);
    float offset = 0.8 * size.x * u_value * 0.5;
    col = blendNormal(col, u_color * handleScale,
                      Box(p, vec2(size.x / 2.0 - offset, size.y / 2.0), handleSize, handleRadius));
    col = blendNormal(col, u_color * handleScale,
                      Box(p, vec2(size.x / 2.0 + offset, size.y / 2.0), handleSize, handleRadius));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// curveValue peaks at 0.85 at x 0.5 and falls to 0.25 at both edges. u_value is the exponent: 1
// gives straight sides, 2 a parabola (x 0.25 gives 0.7) and larger values a flatter top. Between
// s.y 0.15 and the curve the area takes u_color_rail. The 24 chords of 0.125/size.x cover the same
// s.x ± 1.5/size.x window as the Q slider.
constexpr std::string_view frequencySkewBody = R"glsl(
// bell-like curve whose shape follows the value, shaded below
uniform float u_value;
uniform vec4 u_color_bg;
uniform vec4 u_color_rail;

float curveValue(float x)
{
    return (1.0 - pow(abs(x - 0.5) * 2.0, u_value)) * 0.6 + 0.25;
}

void main()
{
    vec2 size = quadSize();
    vec2 s = squareCoords();
    float widthScale = Tween(0.1, 1.0, 1.3);
    float colorScale = Press(1.1, 1.2);
    vec4 col = vec4(0.0);
    if (s.y > 0.15 && s.y < curveValue(s.x))
        col = u_color_rail;
    float d = curveDistance(s, -12, 11, 0.125 / size.x);
    float w = 0.025 * widthScale;
    col = blendNormal(col, u_color * colorScale, smoothstep(w, w + 0.01, d));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Draws a line through (0.5, 0.5) with slope 0.8·u_value. At 1 it runs from (0, 0.1) to (1, 0.9),
// at 0 it is flat, and a negative value tilts it the other way. Six chords of 1/size.x cover s.x ±
// 3/size.x.
constexpr std::string_view qSkewBody = R"glsl(
// straight line whose slope follows the value
uniform float u_value;
uniform vec4 u_color_bg;

float curveValue(float x)
{
    return u_value * (x - 0.5) * 0.8 + 0.5;
}

void main()
{
    vec2 size = quadSize();
    vec2 s = squareCoords();
    vec4 col = u_color_bg;
    float d = curveDistance(s, -3, 2, 1.0 / size.x);
    float widthScale = Tween(0.1, 1.0, 1.3);
    float colorScale = Press(1.1, 1.2);
    float w = 0.035 * widthScale;
    col = blendNormal(col, u_color * colorScale, smoothstep(w, w + 0.02, d));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// u_value 0 puts heads at both ends, 1 only at x 0.9 and 2 only at x 0.1; any other value draws
// the bare shaft.
constexpr std::string_view filterSorterBody = R"glsl(
// double, right or left arrow
uniform int u_value;
uniform vec4 u_color_bg;

void main()
{
    vec2 s = squareCoords();
    float widthScale = Tween(0.1, 1.0, 1.3);
    vec4 arrow = u_color * Press(1.1, 1.2);
    float w = 0.16 * widthScale;
    vec4 col = u_color_bg;
    col = blendNormal(col, arrow, line(s, vec2(0.1, 0.5), vec2(0.9, 0.5), w));
    if (u_value == 0 || u_value == 1)
    {
        col = blendNormal(col, arrow, line(s, vec2(0.9, 0.5), vec2(0.75, 0.3), w));
        col = blendNormal(col, arrow, line(s, vec2(0.9, 0.5), vec2(0.75, 0.7), w));
    }
    if (u_value == 0 || u_value == 2)
    {
        col = blendNormal(col, arrow, line(s, vec2(0.1, 0.5), vec2(0.25, 0.3), w));
        col = blendNormal(col, arrow, line(s, vec2(0.1, 0.5), vec2(0.25, 0.7), w));
    }
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Only u_value 1 draws the on figure: a small chevron in the disabled colour at the left, and an
// enabled vertical with a zigzag to its right. Every other value draws the off figure, a vertical
// and a chevron in the disabled colour.
constexpr std::string_view foldbackBody = R"glsl(
// folding line figure, on or off
uniform int u_value;
uniform vec4 u_colorDisabled;
uniform vec4 u_color_bg;

void main()
{
    vec2 s = squareCoords();
    float widthScale = Tween(0.1, 1.0, 1.3);
    float colorScale = Press(1.1, 1.2);
    float w = 0.16 * widthScale;
    vec4 disabled = u_colorDisabled * colorScale;
    vec4 enabled = u_color * colorScale;
    vec4 col = u_color_bg;
    if (u_value == 1)
    {
        col = blendNormal(col, disabled, line(s, vec2(0.25, 0.5), vec2(0.5, 0.3), w));
        col = blendNormal(col, disabled, line(s, vec2(0.25, 0.5), vec2(0.5, 0.7), w));
        col = blendNormal(col, enabled, line(s, vec2(0.5, 0.1), vec2(0.5, 0.9), w));
        col = blendNormal(col, enabled, line(s, vec2(0.75, 0.1), vec2(0.5, 0.3), w));
        col = blendNormal(col, enabled, line(s, vec2(0.5, 0.3), vec2(0.75, 0.5), w));
        col = blendNormal(col, enabled, line(s, vec2(0.75, 0.5), vec2(0.5, 0.7), w));
        col = blendNormal(col, enabled, line(s, vec2(0.5, 0.7), vec2(0.75, 0.9), w));
    }
    else
    {
        col = blendNormal(col, disabled, line(s, vec2(0.5, 0.1), vec2(0.5, 0.9), w));
        col = blendNormal(col, disabled, line(s, vec2(0.25, 0.5), vec2(0.75, 0.1), w));
        col = blendNormal(col, disabled, line(s, vec2(0.25, 0.5), vec2(0.75, 0.9), w));
    }
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// The rail ring sits at radius 0.45, with twelve ticks from 0.35 to 0.45 every 30°. Fill and hand
// both sweep from +y toward +x. turn = atan(x, y)/2π, wrapped into 0..1, fills the inner disc
// where turn < u_value. The hand angle π/2 − 2π·u_value points along +y at 0 and along +x at 0.25,
// where the fill covers the quarter between. A fixed line from (0.5, 0.9) to the centre marks
// zero.
constexpr std::string_view delaySliderBody = R"glsl(
// rotary dial
uniform vec4 u_colorBackground;
uniform vec4 u_railColor;
uniform float u_value;

const float pi = 3.141592;

void main()
{
    vec2 s = squareCoords();
    vec2 centre = vec2(0.5);
    float widthScale = Tween(0.09, 1.0, 1.2);
    float colorScale = u_isMouseDown == 1 ? 1.1 : Tween(0.09, 1.0, 1.2);
    vec4 col = vec4(u_colorBackground.rgb, 1.0);

    col = blendNormal(col, u_railColor, smoothstep(0.0, 0.015, abs(length(s - centre) - 0.45) - 0.015));
    for (int i = 0; i < 12; ++i)
    {
        float a = 2.0 * pi * float(i) / 12.0;
        vec2 direction = vec2(cos(a), sin(a));
        col = blendNormal(col, u_railColor, line(s, centre + 0.35 * direction, centre + 0.45 * direction, 0.08));
    }

    vec2 fromCentre = s - centre;
    float turn = atan(fromCentre.x, fromCentre.y) / (2.0 * pi);
    if (turn < 0.0)
        turn += 1.0;
    if (length(fromCentre) < 0.37 && turn < u_value)
        col = blendNormal(col, vec4(u_color.rgb * colorScale, 0.5), 0.5);

    vec4 hand = u_color * colorScale;
    float angle = -2.0 * pi * (u_value - 0.25);
    col = blendNormal(col, hand, line(s, vec2(0.5, 0.9), centre, 0.08 * widthScale));
    col = blendNormal(col, hand, line(s, centre, centre + 0.4 * vec2(cos(angle), sin(angle)), 0.08 * widthScale));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// fftData's middle row is read one texel apart around q.x. Red gives x as 0.505 + (r −
// 0.5)·width/height, and green gives y as 0.05 + 0.9·g. The fill below uses the height
// interpolated between the current and next samples, falling back to the current one when they are
// under 1e−6 apart in x. Curve and fill use max(…, inner) as opacity, so wherever inner is 1 they
// leave the framed colour unchanged.
constexpr std::string_view eqComponentBody = R"glsl(
// framed curve read from a texture
uniform int u_filter_slope;
uniform float u_value;
uniform float u_gain;
uniform vec4 u_colorBackground;
uniform vec4 u_colorGridLines;
uniform float u_line_thicknessFactor;
uniform sampler2D fftData;

vec2 curveSample(float x, float ratio)
{
    vec4 t = texture(fftData, vec2(x, 0.5));
    return vec2(0.505 + (t.r - 0.5) * ratio, t.g * 0.9 + 0.05);
}

void main()
{
    vec2 size = quadSize();
    vec2 q = quadCoords();
    vec2 s = squareCoords();
    vec2 p = pixelCoords();
    float widthScale = Tween(0.09, 1.0, 1.2);
    float colorScale = u_isMouseDown == 1 ? 1.1 : Tween(0.09, 1.0, 1.2);
    vec4 curveColor = u_color * colorScale;

    vec4 col = vec4(u_colorBackground.rgb, 0.0);
    col = blendNormal(col, u_colorGridLines, Box(p, size / 2.0, 0.99 * size, u_resolution.x * 0.005));
    float inner = Box(p, size / 2.0, 0.91 * size, u_resolution.x * 0.002);
    col = blendNormal(col, u_colorBackground, inner);
    col = blendNormal(col, u_colorGridLines, line(s, vec2(0.275, 0.015), vec2(0.275, 0.985), 0.045));
    col = blendNormal(col, u_colorGridLines, line(s, vec2(0.5, 0.015), vec2(0.5, 0.985), 0.045));
    col = blendNormal(col, u_colorGridLines, line(s, vec2(0.72, 0.015), vec2(0.72, 0.928), 0.045));

    float texel = 1.0 / float(textureSize(fftData, 0).x);
    float ratio = size.x / size.y;
    vec2 p0 = curveSample(q.x - texel, ratio);
    vec2 p1 = curveSample(q.x, ratio);
    vec2 p2 = curveSample(q.x + texel, ratio);
    float run = p2.x - p1.x;
    float lineY = abs(run) > 1.0e-6 ? mix(p1.y, p2.y, (s.x - p1.x) / run) : p1.y;
    if (s.y < lineY)
        col = blendNormal(col, curveColor, max(0.75, inner));
    float thickness = u_line_thicknessFactor * 0.05 * widthScale;
    col = blendNormal(col, curveColor, max(line_smooth(s, p0, p1, thickness, 2.0), inner));
    col = blendNormal(col, curveColor, max(line_smooth(s, p1, p2, thickness, 2.0), inner));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// u_value selects the pattern at thresholds 0.5, 1.5, 2.5 and 3.5: pattern 0 rises then falls
// across the width, 1 does the reverse, 2 has two peaks and 3 two dips. Values of 3.5 or more draw
// no pattern. polyline takes a fixed five-point array plus a count, so the four-point patterns pad
// with a fifth point that the count skips.
constexpr std::string_view spreadEqBody = R"glsl(
// one of four zigzag patterns
uniform int u_filter_slope;
uniform float u_value;
uniform vec4 u_colorBackground;
uniform vec4 u_colorRail;

vec4 polyline(vec4 col, vec2 s, vec4 c, float w, vec2 points[5], int count)
{
    for (int i = 1; i < count; ++i)
        col = blendNormal(col, c, line(s, points[i - 1], points[i], w));
    return col;
}

void main()
{
    vec2 size = quadSize();
    vec2 s = squareCoords();
    float widthScale = Tween(0.09, 1.0, 1.3);
    float colorScale = u_isMouseDown == 1 ? 1.1 : Tween(0.09, 1.0, 1.3);
    vec4 col = vec4(u_colorBackground.rgb, 0.0);
    col = blendNormal(col, u_colorRail, Box(pixelCoords(), size / 2.0, size, u_resolution.x * 0.005));

    vec4 c = vec4(u_color.rgb * colorScale, 1.0);
    float w = 0.11 * widthScale;
    if (u_value < 0.5)
        col = polyline(col, s, c, w,
                       vec2[5](vec2(0.0, 0.5), vec2(0.25, 0.8), vec2(0.75, 0.2), vec2(1.0, 0.5), vec2(0.0)), 4);
    else if (u_value < 1.5)
        col = polyline(col, s, c, w,
                       vec2[5](vec2(0.0, 0.5), vec2(0.25, 0.2), vec2(0.75, 0.8), vec2(1.0, 0.5), vec2(0.0)), 4);
    else if (u_value < 2.5)
        col = polyline(col, s, c, w,
                       vec2[5](vec2(0.0, 0.5), vec2(0.25, 0.8), vec2(0.5, 0.5), vec2(0.75, 0.8), vec2(1.0, 0.5)), 5);
    else if (u_value < 3.5)
        col = polyline(col, s, c, w,
                       vec2[5](vec2(0.0, 0.5), vec2(0.25, 0.2), vec2(0.5, 0.5), vec2(0.75, 0.2), vec2(1.0, 0.5)), 5);
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// curveValue is a Gaussian of height 0.6 on a 0.2 base, peaking at 0.8 at x 0.5. Its width c =
// 0.2·u_value + 0.075 runs from 0.075 at 0 to 0.275 at 1. Above s.y 0.2, the area under the curve
// gets a quarter of the colour (opacity 0.75) and the area over it stays unchanged.
constexpr std::string_view bellQBody = R"glsl(
// bell curve whose width follows the value
uniform float u_value;
uniform vec4 u_colorBackground;
uniform vec4 u_railColor;

float curveValue(float x)
{
    float c = u_value * 0.2 + 0.075;
    return 0.6 * exp(-(x - 0.5) * (x - 0.5) / (2.0 * c * c)) + 0.2;
}

void main()
{
    vec2 size = quadSize();
    vec2 s = squareCoords();
    float d = curveDistance(s, -3, 2, 1.0 / size.x);
    float colorScale = u_isMouseDown == 1 ? 1.1 : Tween(0.09, 1.0, 1.2);
    vec4 curveColor = u_color * colorScale;
    vec4 col = vec4(u_colorBackground.rgb, 0.0);
    if (s.y > 0.2)
        col = blendNormal(col, curveColor, s.y < curveValue(s.x) ? 0.75 : 1.0);
    float widthScale = Tween(0.09, 1.0, 1.2);
    float w = 0.0225 * widthScale;
    float t = 0.015 * widthScale;
    col = blendNormal(col, curveColor, smoothstep(w, w + t, d));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

} // namespace

ShaderProgramSource basicProgram()
{
    using enum ShaderSnippet;
    // The empty snippet list leaves only the preamble and basicBody in the fragment text.
    return makeWidgetProgram("basic_shader", {}, joinBodyPieces({ basicBody }));
}

ShaderProgramSource tooltipProgram()
{
    using enum ShaderSnippet;
    // The list has no tween snippet and the pieces have no widgetHoverSteps; tooltipBody calls
    // neither Tween nor Press.
    return makeWidgetProgram("tooltip", { transform, blend, rectangleSdf, line, greyscale },
                             joinBodyPieces({ widgetFrameSteps, widgetBoxSteps, tooltipBody }));
}

ShaderProgramSource frequencySliderProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram(
        "frequency_slider", { line, transform, blend, rectangleSdf, greyscale, tween },
        joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, frequencySliderBody }));
}

ShaderProgramSource qSliderProgram()
{
    using enum ShaderSnippet;
    // curveDistanceSteps calls distanceToLineSegment, so this list needs that snippet, and the
    // piece must come before qSliderBody, which defines curveValue.
    return makeWidgetProgram(
        "q_slider", { line, transform, blend, rectangleSdf, greyscale, distanceToLineSegment, tween },
        joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, curveDistanceSteps, qSliderBody }));
}

ShaderProgramSource frequencyRangeSliderProgram()
{
    using enum ShaderSnippet;
    // frequencyRangeBody calls getTweenValue directly for each handle, so tween is listed even
    // though widgetHoverSteps is not.
    return makeWidgetProgram("frequencyRangeSlider", { transform, blend, line, spline, rectangleSdf, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetBoxSteps, frequencyRangeBody }));
}

ShaderProgramSource frequencyOffsetSliderProgram()
{
    using enum ShaderSnippet;
    // ringSdf supplies the ring() that draws the dots.
    return makeWidgetProgram(
        "frequency_offset_slider_shader", { transform, spline, line, blend, rectangleSdf, ringSdf, greyscale, tween },
        joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, frequencyOffsetBody }));
}

ShaderProgramSource frequencyDistributionWidthSliderProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram(
        "addFrequencyDistributionWidthSliderShader", { transform, spline, line, blend, rectangleSdf, greyscale, tween },
        joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, distributionWidthBody }));
}

ShaderProgramSource frequencySkewSliderProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram(
        "frequency_skew_slider_shader",
        { transform, spline, line, blend, rectangleSdf, greyscale, distanceToLineSegment, tween },
        joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, curveDistanceSteps, frequencySkewBody }));
}

ShaderProgramSource qSkewSliderProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("q_skew_slider_shader",
                             { transform, spline, line, blend, rectangleSdf, greyscale, distanceToLineSegment, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, curveDistanceSteps, qSkewBody }));
}

ShaderProgramSource filterSorterButtonProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("filter_sorter_button_shader", { transform, line, blend, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, filterSorterBody }));
}

ShaderProgramSource foldbackButtonProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("foldback_button_shader", { transform, line, blend, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, foldbackBody }));
}

ShaderProgramSource delaySliderProgram()
{
    using enum ShaderSnippet;
    // delaySliderBody calls no box helper, so the list has no rectangleSdf and the pieces have no
    // widgetBoxSteps.
    return makeWidgetProgram("delay_slider", { transform, spline, line, blend, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, delaySliderBody }));
}

ShaderProgramSource eqComponentProgram()
{
    using enum ShaderSnippet;
    // eqComponentBody calls Box and line_smooth, hence widgetBoxSteps and the line snippet.
    return makeWidgetProgram("eqComponent",
                             { transform, spline, line, blend, rectangleSdf, greyscale, distanceToLineSegment, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, eqComponentBody }));
}

ShaderProgramSource spreadEqPatternProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("spreadEQPattern",
                             { transform, spline, line, blend, rectangleSdf, greyscale, distanceToLineSegment, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, spreadEqBody }));
}

ShaderProgramSource bellQProgram()
{
    using enum ShaderSnippet;
    // As with the two skew sliders, curveDistanceSteps comes first and the body defining
    // curveValue follows; bellQBody calls no Box, so widgetBoxSteps is absent.
    return makeWidgetProgram("bellq",
                             { transform, spline, line, blend, rectangleSdf, greyscale, distanceToLineSegment, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, curveDistanceSteps, bellQBody }));
}
