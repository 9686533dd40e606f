/*
 * Builds the fragment programs of the effect pads. Each pad body is the shared frame (local frame,
 * hover scales, padFrameSteps) followed by the pad's own pieces. padFrameSteps' main draws the
 * rounded background, then drawPicture, then the marker at markerOffset, and the pieces supply
 * those two functions. curvePlotSteps is itself a drawPicture that needs gridInsetFraction and
 * curvePoint, which come from the pad body or, through curveHeight, from heightCurvePointSteps.
 * Because the frame comes first, every piece can use its constants and helpers.
 */
#include "ui/framework/programs/CharacterPadPrograms.h"

#include "ui/framework/programs/ShaderSources.h"
#include "ui/framework/programs/WidgetBodySteps.h"

#include <initializer_list>
#include <string>

namespace
{
// The marker scales with u_resolution.x / 512: at width 1024 its travel is ±132 by ±44 pixels and
// its ring radius 8 pixels, further scaled by the hover width. main hands the picture both st and
// sthandle (st times the component size), and draws the marker last so it sits above the picture.
constexpr std::string_view padFrameSteps = R"glsl(
// character pad frame
uniform vec4 u_colorBackground;

const float tweenDuration = 0.09;
const float markerTravelX = 66.0;
const float markerTravelY = 22.0;
const float markerRadius = 4.0;
const float markerWidth = 1.0;

float map(float v, float a, float b, float c, float d)
{
    return c + (v - a) * (d - c) / (b - a);
}

float padColorScale()
{
    return hoverColorScale(tweenDuration);
}

float padWidthScale()
{
    return hoverWidthScale(tweenDuration);
}

// Lays colour c over col with coverage k.
vec4 lay(vec4 col, vec4 c, float k)
{
    return blendNormal(col, c, 1.0 - k);
}

// The marker's position in editor pixels at an editor width of 512, relative to the pad centre.
vec2 markerOffset();
vec4 drawPicture(vec4 col, vec2 st, vec2 sthandle, vec2 size, float clip);

vec4 drawMarker(vec4 col, vec2 sthandle, vec2 size)
{
    float s = u_resolution.x / 512.0;
    float t = hoverWidthScale(tweenDuration);
    float mask = ring(sthandle - size / 2.0, markerOffset() * s, markerRadius * s * t, markerWidth * s * t);
    return blendNormal(col, vec4(1.0), mask);
}

void main()
{
    vec2 size = componentSize();
    vec2 st = getTransform(gl_FragCoord.xy);
    vec2 sthandle = st * size;
    float clip = clipMask(sthandle, size);

    vec4 col = roundedBackground(u_colorBackground, sthandle, size);
    col = drawPicture(col, st, sthandle, size, clip);
    col = drawMarker(col, sthandle, size);
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Maps each value from 0..1 to the travel, so u_valueX 0.25 gives -33 and u_valueY 0.5 gives 0.
// The saturation and bitcrusher pads leave this piece out, because they define markerOffset from
// their own uniforms and a second definition would not compile.
constexpr std::string_view valueMarkerSteps = R"glsl(
// marker at the pad values
uniform float u_valueX;
uniform float u_valueY;

vec2 markerOffset()
{
    return vec2(map(u_valueX, 0.0, 1.0, -markerTravelX, markerTravelX),
                map(u_valueY, 0.0, 1.0, -markerTravelY, markerTravelY));
}
)glsl";

// Lays, in order: the leads from the pad edges to the capsule; a darkened interior (background x
// 0.25); a fill of opacity u_valueX x 0.62; the zigzag, its opacity rising from 0.12 to 1 with
// u_valueY; and the outline. q = 1 - clip masks each layer. The zigzag is flat over the first and
// last 16% of the capsule, with three cycles between. triangleWave gives 0, 1, 0 and -1 at phases
// 0, 0.25, 0.5 and 0.75. Wire width is 6 px for a 100-pixel side; a 50-pixel side gives 3, clamped
// to 4.
constexpr std::string_view tubeBody = R"glsl(
// resistor in a glass tube
const float capsuleWidthFraction = 0.66;
const float capsuleHeightFraction = 0.6;
const float outlineWidthFraction = 0.06;
const float wireWidthFraction = 0.06;
const float wireWidthMinPx = 4.0;
const float wireWidthMaxPx = 8.0;
const float zigWidthFraction = 0.055;
const float zigWidthMinPx = 3.5;
const float zigWidthMaxPx = 7.0;
const float zigCycles = 3.0;
const float zigLeadFraction = 0.16;
const float zigAmplitudeFraction = 0.24;
const int zigSampleCount = 17;
const float interiorFactor = 0.25;
const float fillOpacityMax = 0.62;
const float wireOpacityMin = 0.12;
const float edgeSoftness = 1.0;

float triangleWave(float p)
{
    float phi = fract(p);
    if (phi < 0.25)
        return 4.0 * phi;
    if (phi < 0.75)
        return 2.0 - 4.0 * phi;
    return 4.0 * phi - 4.0;
}

float resistorOffset(float u, float amplitude)
{
    float t = clamp(u, 0.0, 1.0);
    if (t < zigLeadFraction || t > 1.0 - zigLeadFraction)
        return 0.0;
    return amplitude * triangleWave(zigCycles * (t - zigLeadFraction) / (1.0 - 2.0 * zigLeadFraction));
}

vec2 resistorPoint(float u, float left, float right, float centreY, float amplitude)
{
    return vec2(mix(left, right, u), centreY + resistorOffset(u, amplitude));
}

float softCoverage(float d, float halfWidth)
{
    return 1.0 - smoothstep(halfWidth - edgeSoftness, halfWidth + edgeSoftness, d);
}

vec4 drawPicture(vec4 col, vec2 st, vec2 sthandle, vec2 size, float clip)
{
    float q = 1.0 - clip;
    float widthScale = padWidthScale();
    float m = min(size.x, size.y);
    vec2 c = size / 2.0;
    vec2 capsuleSize = vec2(capsuleWidthFraction * size.x, capsuleHeightFraction * size.y);
    float capsuleRadius = 0.5 * min(capsuleSize.x, capsuleSize.y);
    float left = c.x - 0.5 * capsuleSize.x;
    float right = c.x + 0.5 * capsuleSize.x;
    vec4 stroke = vec4(u_color.rgb * padColorScale(), 1.0);

    float wireWidth = clamp(wireWidthFraction * m, wireWidthMinPx, wireWidthMaxPx) * widthScale;
    float dLeads = min(dashed_segment(sthandle, vec2(0.0, c.y), vec2(left, c.y), 0.1, 0.0, 0.0),
                       dashed_segment(sthandle, vec2(right, c.y), vec2(size.x, c.y), 0.1, 0.0, 0.0));
    col = lay(col, stroke, softCoverage(dLeads, wireWidth / 2.0) * q);

    float dCapsule = RectangleSDF(sthandle - c, capsuleSize, capsuleRadius);
    float interior = (1.0 - smoothstep(-edgeSoftness, edgeSoftness, dCapsule)) * q;
    col = lay(col, vec4(u_colorBackground.rgb * interiorFactor, 1.0), interior);

    col = lay(col, stroke, interior * clamp(u_valueX, 0.0, 1.0) * fillOpacityMax);

    float amplitude = zigAmplitudeFraction * capsuleSize.y;
    float span = max(right - left, 1.0);
    float u0 = (sthandle.x - left) / span;
    float du = 1.0 / span;
    int halfWindow = zigSampleCount / 2;
    float dZig = 1.0e10;
    vec2 previous = resistorPoint(u0 - float(halfWindow) * du, left, right, c.y, amplitude);
    for (int j = 1 - halfWindow; j <= halfWindow; ++j)
    {
        vec2 point = resistorPoint(u0 + float(j) * du, left, right, c.y, amplitude);
        dZig = min(dZig, dashed_segment(sthandle, previous, point, 0.1, 0.0, 0.0));
        previous = point;
    }
    float zigWidth = clamp(zigWidthFraction * m, zigWidthMinPx, zigWidthMaxPx) * widthScale;
    float zigOpacity = mix(wireOpacityMin, 1.0, clamp(u_valueY, 0.0, 1.0));
    col = lay(col, stroke, softCoverage(dZig, zigWidth / 2.0) * interior * zigOpacity);

    float outlineWidth = outlineWidthFraction * m * widthScale;
    float dOutline = RectangleOutlineSDF(sthandle - c, capsuleSize, capsuleRadius, outlineWidth);
    col = lay(col, stroke, (1.0 - smoothstep(-edgeSoftness, edgeSoftness, dOutline)) * q);
    return col;
}
)glsl";

// Plots a low-pass level on a logarithmic 20 Hz to 20 kHz axis. u_valueX moves the cutoff from 400
// Hz to 18 kHz (0.5 gives about 2.7 kHz). The level is -10 log10(1 + r^4) dB, with r the frequency
// over the cutoff: -3 dB at the cutoff, about -12.3 dB an octave above. filterMagnitude maps 0 dB
// to 1 and -48 dB to 0. curvePoint scales that by 0.9, adds noise that changes per 3-pixel column
// and 24 times a second (up to ±0.0125 x u_valueY), and clamps to -0.2..1.
constexpr std::string_view bbdBody = R"glsl(
// low-pass response with noise
const float displayMinHz = 20.0;
const float displayMaxHz = 20000.0;
const float cutoffMinHz = 400.0;
const float cutoffMaxHz = 18000.0;
const float displayMinDb = -48.0;
const float curvePeakLevel = 0.9;
const float noiseColumnWidthPx = 3.0;
const float noiseRefreshHz = 24.0;
const float noiseTimeWrap = 256.0;
const float noiseAmplitudeMax = 0.0125;

float gridInsetFraction()
{
    return 0.05;
}

float filterMagnitude(float x)
{
    float octaves = log2(displayMaxHz / displayMinHz);
    float cutoff = cutoffMinHz * pow(cutoffMaxHz / cutoffMinHz, clamp(u_valueX, 0.0, 1.0));
    float xc = log2(cutoff / displayMinHz) / octaves;
    float r = exp2((x - xc) * octaves);
    float r2 = r * r;
    float levelDb = -10.0 * log2(1.0 + r2 * r2) / log2(10.0);
    return 1.0 - levelDb / displayMinDb;
}

float hash21(vec2 p)
{
    vec2 a = fract(p * vec2(123.34, 456.21));
    a += dot(a, a + 45.32);
    return fract(a.x * a.y);
}

float noiseOffset(float x)
{
    float column = floor(x / noiseColumnWidthPx);
    float seed = mod(floor(u_time * noiseRefreshHz), noiseTimeWrap);
    float h = hash21(vec2(column, seed));
    return (2.0 * h - 1.0) * noiseAmplitudeMax * clamp(u_valueY, 0.0, 1.0);
}

vec2 curvePoint(float x, vec2 gridMin, vec2 gridMax)
{
    float px = mix(gridMin.x, gridMax.x, x);
    float height = filterMagnitude(x) * curvePeakLevel + noiseOffset(px);
    return vec2(px, mix(gridMin.y, gridMax.y, clamp(height, -0.2, 1.0)));
}
)glsl";

// Rather than testing the whole curve, each fragment takes 15 points at one-pixel steps around its
// own x, giving 14 segments, and keeps the nearest distance; tubeBody's zigzag does the same with
// 17 points. Line width is 5% of the shorter side within 3..7 px, so 120 by 80 gives 4 px. The
// mask is 0 at the line's centre, and max(mask, clip) removes the line where clip is 1.
constexpr std::string_view curvePlotSteps = R"glsl(
// curve plot
const float curveLineWidthFraction = 0.05;
const float curveLineMinWidthPx = 3.0;
const float curveLineMaxWidthPx = 7.0;
const int curveSampleCount = 15;

float gridInsetFraction();
vec2 curvePoint(float x, vec2 gridMin, vec2 gridMax);

vec4 drawPicture(vec4 col, vec2 st, vec2 sthandle, vec2 size, float clip)
{
    vec2 gridMin = gridInsetFraction() * size;
    vec2 gridMax = (1.0 - gridInsetFraction()) * size;
    float lineWidth = clamp(min(size.x, size.y) * curveLineWidthFraction, curveLineMinWidthPx, curveLineMaxWidthPx)
                      * padWidthScale();

    float gridWidth = max(gridMax.x - gridMin.x, 1.0);
    float x0 = (sthandle.x - gridMin.x) / gridWidth;
    float dx = 1.0 / gridWidth;
    int halfWindow = curveSampleCount / 2;

    float d = 1.0e10;
    vec2 previous = curvePoint(x0 - float(halfWindow) * dx, gridMin, gridMax);
    for (int j = 1 - halfWindow; j <= halfWindow; ++j)
    {
        vec2 point = curvePoint(x0 + float(j) * dx, gridMin, gridMax);
        d = min(d, dashed_segment(sthandle, previous, point, 0.1, 0.0, 0.0));
        previous = point;
    }

    float mask = smoothstep(lineWidth / 2.0 - 0.75, lineWidth / 2.0 + 0.75, d);
    return blendNormal(col, u_color * padColorScale(), max(mask, clip));
}
)glsl";

// The transfer is tanh(u x drive + b) - tanh(b) over tanh(drive), with tanh inputs clamped to ±5
// and the divisor at least 1e-6, so u 0 always maps to the centre and drive 0 gives a flat line.
// Drive 2, bias 0 and x 0.75 (u 0.5) give tanh(1) / tanh(2) ≈ 0.79, a height of about 0.82. The
// marker maps drive 0..14.75 to the X travel, and bias 0.15..-0.15, reversed, to the Y travel.
constexpr std::string_view saturationBody = R"glsl(
// saturation transfer curve
uniform float u_drive;
uniform float u_bias;

const float biasDepth = 2.0;
const float approximationLimit = 5.0;
const float minNormalization = 1.0e-6;
const float curveOutputScale = 0.8;
const float maxDrive = 14.75;
const float maxBias = 0.15;

float gridInsetFraction()
{
    return 0.05;
}

float saturationTransfer(float u)
{
    float b = u_bias * biasDepth;
    float n = max(tanh(clamp(u_drive, -approximationLimit, approximationLimit)), minNormalization);
    return (tanh(clamp(u * u_drive + b, -approximationLimit, approximationLimit)) - tanh(b)) / n;
}

float curveHeight(float x)
{
    return 0.5 + 0.5 * curveOutputScale * saturationTransfer(2.0 * x - 1.0);
}

vec2 markerOffset()
{
    return vec2(map(u_drive, 0.0, maxDrive, -markerTravelX, markerTravelX),
                map(u_bias, maxBias, -maxBias, -markerTravelY, markerTravelY));
}
)glsl";

// Turns curveHeight into a grid point without clamping. bbdBody defines its own curvePoint, so it
// is never combined with this piece.
constexpr std::string_view heightCurvePointSteps = R"glsl(
// curve point of a height function
float curveHeight(float x);

vec2 curvePoint(float x, vec2 gridMin, vec2 gridMax)
{
    return vec2(mix(gridMin.x, gridMax.x, x), mix(gridMin.y, gridMax.y, curveHeight(x)));
}
)glsl";

// Places five quarter notes at 0.1, 0.3, 0.5, 0.7 and 0.9 of the width, starting at 0.4 of the
// height. u_valueY tilts the row: note i moves by i/4 of a deflection that reaches ±0.22 of the
// height at the last note (u_valueY 0 gives -1, 0.5 none, 1 gives +1). Each stem stands on the
// head's right edge and extends stemHeight along +y. notesAt, supplied by the pitch-shift or
// frequency-shift body, returns coverage, which drawPicture inverts for blendNormal.
constexpr std::string_view noteRowSteps = R"glsl(
// row of quarter notes
const int noteCount = 5;
const float headRadiusFraction = 0.055;
const float headRadiusMinPx = 5.0;
const float headRadiusMaxPx = 16.0;
const float stemHeightFraction = 0.32;
const float stemWidthFraction = 0.014;
const float stemWidthMinPx = 1.5;
const float stemWidthMaxPx = 3.5;
const float maxVerticalSpreadFraction = 0.22;
const float rowHeightFraction = 0.4;
const float noteSizeTweenMax = 1.1;
const float edgeSoftness = 1.0;

float noteSizeScale()
{
    return getTweenValue(u_timeSinceMouseOverChanged, tweenDuration, u_isMouseOver, 1.0, noteSizeTweenMax);
}

float baseHeadRadius(vec2 size)
{
    return clamp(headRadiusFraction * min(size.x, size.y), headRadiusMinPx, headRadiusMaxPx);
}

float quarterNoteSdf(vec2 p, vec2 head, float radius, float stemHeight, float stemWidth)
{
    float headDistance = length(p - head) - radius;
    vec2 stemCentre = head + vec2(radius - stemWidth / 2.0, stemHeight / 2.0);
    float stemDistance = RectangleSDF(p - stemCentre, vec2(stemWidth, stemHeight), 0.0);
    return min(headDistance, stemDistance);
}

float allNotesSdf(vec2 p, vec2 size, float radius, float stemHeight, float stemWidth)
{
    float deflection = (clamp(u_valueY, 0.0, 1.0) - 0.5) * 2.0;
    float d = 1.0e10;
    for (int i = 0; i < noteCount; ++i)
    {
        float fi = float(i);
        vec2 head = vec2((fi + 0.5) / float(noteCount) * size.x,
                         rowHeightFraction * size.y
                             + fi / float(noteCount - 1) * deflection * maxVerticalSpreadFraction * size.y);
        d = min(d, quarterNoteSdf(p, head, radius, stemHeight, stemWidth));
    }
    return d;
}

float noteCoverage(float d)
{
    return 1.0 - smoothstep(-edgeSoftness, edgeSoftness, d);
}

float notesAt(vec2 p, vec2 size, float radius);

vec4 drawPicture(vec4 col, vec2 st, vec2 sthandle, vec2 size, float clip)
{
    float g = noteSizeScale();
    float k = notesAt(sthandle, size, g) * (1.0 - clip);
    return blendNormal(col, vec4(u_color.rgb * padColorScale(), u_color.a), 1.0 - clamp(k, 0.0, 1.0));
}
)glsl";

// u_valueX scales the heads from 0.5 to 1.6 times the base radius (1.05 at 0.5). The base radius
// is 5.5% of the shorter side within 5..16 px, so a 100-pixel side gives 5.5 px.
constexpr std::string_view pitchShiftBody = R"glsl(
// note heads scaled by the formant
const float formantScaleMin = 0.5;
const float formantScaleMax = 1.6;

float notesAt(vec2 p, vec2 size, float g)
{
    float radius = baseHeadRadius(size) * mix(formantScaleMin, formantScaleMax, clamp(u_valueX, 0.0, 1.0)) * g;
    float stemWidth = clamp(stemWidthFraction * size.x, stemWidthMinPx, stemWidthMaxPx) * g;
    return noteCoverage(allNotesSdf(p, size, radius, stemHeightFraction * size.y, stemWidth));
}
)glsl";

// Averages nine copies of the notes, shifted vertically over ±18% of the height times u_valueX.
// Each copy is weighted exp(-2t²), for t from -1 to 1 in quarter steps: the centre copy weighs 1,
// the outermost about 0.135. Dividing by the weight sum keeps full coverage at 1; at u_valueX 0
// every copy coincides.
constexpr std::string_view frequencyShiftBody = R"glsl(
// notes blurred by the spread
const int blurSampleCount = 9;
const float blurMaxRadiusFraction = 0.18;
const float blurFalloff = 2.0;

float notesAt(vec2 p, vec2 size, float g)
{
    float radius = baseHeadRadius(size) * g;
    float stemWidth = clamp(stemWidthFraction * size.x, stemWidthMinPx, stemWidthMaxPx) * g;
    float stemHeight = stemHeightFraction * size.y;
    float extent = blurMaxRadiusFraction * size.y * clamp(u_valueX, 0.0, 1.0);
    int halfTaps = blurSampleCount / 2;
    float sum = 0.0;
    float weights = 0.0;
    for (int s = 0; s < blurSampleCount; ++s)
    {
        float t = float(s - halfTaps) / float(halfTaps);
        float w = exp(-t * t * blurFalloff);
        sum += w * noteCoverage(allNotesSdf(p + vec2(0.0, t * extent), size, radius, stemHeight, stemWidth));
        weights += w;
    }
    return sum / weights;
}
)glsl";

// bitcrusherLevels returns 2^bits levels. t0 makes u_amount 0 give exactly log2(3) bits, which is
// 3 levels, and u_amount 1 gives about 25.7 bits. u_skew -1, 0 and 1 give exponents 0.45, 1 and
// 1.75. For u 0.5, 3 levels and exponent 1, floor(1.5 + 0.0001) / 3 gives 1/3. The exact equality
// test takes the linear path only when the exponent is exactly 1, as at u_skew 0.
constexpr std::string_view bitcrusherBody = R"glsl(
// bitcrusher staircase
uniform float u_amount;
uniform float u_skew;

const float bitcrusherMaxThreshold = 1.25;
const float bitcrusherMinResolutionLevels = 3.0;
const float bitcrusherMinExponent = 0.45;
const float bitcrusherEvenExponent = 1.0;
const float bitcrusherMaxExponent = 1.75;
const float curveOutputScale = 0.8;
// Keeps inputs that sit exactly on a step's beginning on that step despite rounding in the level count.
const float stepTolerance = 1.0e-4;

float gridInsetFraction()
{
    return 0.05;
}

float bitcrusherLevels()
{
    float t0 = pow((log2(bitcrusherMinResolutionLevels) - 1.0) / 31.0, 1.0 / 3.5) / 0.75;
    float t = t0 + u_amount * (bitcrusherMaxThreshold - t0);
    float bits = clamp(1.0 + pow(max(0.75 * t, 0.0), 3.5) * 31.0, 1.0, 32.0);
    return exp2(bits);
}

float bitcrusherExponent()
{
    if (u_skew < 0.0)
        return bitcrusherEvenExponent + u_skew * (bitcrusherEvenExponent - bitcrusherMinExponent);
    return bitcrusherEvenExponent + u_skew * (bitcrusherMaxExponent - bitcrusherEvenExponent);
}

float crushSample(float u, float levels, float exponent)
{
    float m = abs(u);
    float c;
    if (exponent == 1.0)
        c = floor(m * levels + stepTolerance) / levels;
    else
        c = pow(floor(pow(m * levels, exponent) + stepTolerance) / pow(levels, exponent), 1.0 / exponent);
    return sign(u) * c;
}

float curveHeight(float x)
{
    return 0.5 + 0.5 * curveOutputScale * crushSample(2.0 * x - 1.0, bitcrusherLevels(), bitcrusherExponent());
}

vec2 markerOffset()
{
    return vec2(map(u_amount, 0.0, 1.0, -markerTravelX, markerTravelX),
                map(u_skew, -1.0, 1.0, -markerTravelY, markerTravelY));
}
)glsl";

// Draws the side curves on each side and the centre curve last, on top. Each curve is 0.15 left of
// its position and 0.85 right of it (0.5 ± 0.375, clamped), decaying back towards 0.5;
// drawPhasePlot shades between 0.5 and the curve. u_valueX puts the centre between -0.5 and 1.5.
// u_valueY 0.5 gives 24 curves per side, strength 1 - (48 - 10) / 80 = 0.525, and spread 1.225.
// Points come from getTransformWithRatio, not st.
constexpr std::string_view disperserBody = R"glsl(
// phase curves
const int maxNumberOfModes = 48;
const float q_base = 2.0;
const float curveDecay = 2.97;
const float limit = 0.15;
const float lineWidth = 0.01;
const float transitionWidth = 0.02;
const float centreLineWidth = 0.02;
const float centreMin = -0.5;
const float centreMax = 1.5;

float phase_function(float x, float position, float phase, float width)
{
    float dx = x - position;
    float v;
    if (dx > 0.0)
        v = 0.5 + 0.375 * phase * exp(-curveDecay * width * dx);
    else
        v = 0.5 - 0.375 * phase * exp(curveDecay * width * dx);
    return clamp(v, limit, 1.0 - limit);
}

float sdf_phase(vec2 p, float position, float pixelWidth)
{
    float d = 1.0e10;
    vec2 previous = vec2(p.x - 3.0 / pixelWidth, phase_function(p.x - 3.0 / pixelWidth, position, 1.0, q_base));
    for (int k = -2; k <= 4; ++k)
    {
        float x = p.x + float(k) / pixelWidth;
        vec2 point = vec2(x, phase_function(x, position, 1.0, q_base));
        d = min(d, dashed_segment(p, previous, point, 1.0, 0.0, 0.0));
        previous = point;
    }
    return d;
}

vec4 drawPhasePlot(vec4 col, vec2 p, float position, float strength, float pixelWidth)
{
    vec4 plotColor = vec4(u_color.rgb, u_color.a * (0.8 + 0.2 * strength));

    float v = phase_function(p.x, position, 1.0, q_base);
    if ((p.y < 0.5 && p.y > v) || (p.y >= 0.5 && p.y < v))
        col = lay(col, plotColor, 0.25);

    float d = sdf_phase(p, position, pixelWidth);
    col = lay(col, plotColor, strength * (1.0 - smoothstep(lineWidth, lineWidth + transitionWidth, d)));

    float centreLine = line(p, vec2(position, limit), vec2(position, 1.0 - limit), centreLineWidth);
    return blendNormal(col, plotColor, (1.0 - strength) + strength * centreLine);
}

vec4 drawPicture(vec4 col, vec2 st, vec2 sthandle, vec2 size, float clip)
{
    vec2 p = getTransformWithRatio(gl_FragCoord.xy);
    float amount = u_valueY;
    float centre = map(u_valueX, 0.0, 1.0, centreMin, centreMax);
    // The side-curve count never exceeds the number of modes, whatever the amount uniform holds.
    int sideCount = clamp(int(clamp(amount * float(maxNumberOfModes), 0.0, 100.0)), 0, maxNumberOfModes);
    float spread = 1.75 * (0.4 + 0.6 * amount);
    float strength = 1.0 - clamp((2.0 * float(sideCount) - 10.0) / 80.0, 0.0, 0.7);

    if (sideCount > 0)
    {
        float step = 1.0 / (amount * float(maxNumberOfModes + 1));
        for (int i = 0; i < sideCount; ++i)
            col = drawPhasePlot(col, p, centre - 0.75 * spread * pow(step * float(i + 1), 1.5), strength, size.x);
        for (int i = 0; i < sideCount; ++i)
            col = drawPhasePlot(col, p, centre + 0.75 * spread * pow(step * float(i + 1), 1.5), strength, size.x);
    }
    return drawPhasePlot(col, p, centre, strength, size.x);
}
)glsl";

// Plots 0.9 x |cos(π x n)| over the whole pad (inset 0). n is 7 x u_valueY x a delay that swings
// between 0.35 and 1 with u_phase: phase 0 gives 0.675, phase 0.25 gives 1. With n 7, the zeros
// fall at x = (k + 0.5) / 7.
constexpr std::string_view flangerBody = R"glsl(
// comb response
uniform float u_phase;

const float maxNotches = 7.0;
const float curvePeakLevel = 0.9;
const float pi = 3.14159265359;

float gridInsetFraction()
{
    return 0.0;
}

float combMagnitude(float x)
{
    float lfo = sin(2.0 * pi * u_phase);
    float delay = 0.35 + 0.65 * 0.5 * (1.0 + lfo);
    float notches = maxNotches * clamp(u_valueY, 0.0, 1.0) * delay;
    return curvePeakLevel * abs(cos(pi * x * notches));
}

float curveHeight(float x)
{
    return combMagnitude(x);
}
)glsl";

// Two vertical lines in st coordinates, from y 0.2 to 0.8, swing across 0.1..0.9 half a period
// apart: at u_phase 0 both sit at 0.5, at 0.25 one is at 0.9 and the other at 0.1. tri expects a
// phase in 0..1, so the shifted phase is wrapped with mod. The hover scale multiplies the whole
// colour, alpha (0.25..1 with u_valueY) included.
constexpr std::string_view chorusBody = R"glsl(
// two swaying lines
uniform float u_phase;

const float lineBottom = 0.2;
const float lineTop = 0.8;
const float travelMin = 0.1;
const float travelRange = 0.8;
const float lineWidthFraction = 0.035;

float tri(float t)
{
    if (t < 0.25)
        return 4.0 * t;
    if (t < 0.75)
        return 2.0 - 4.0 * t;
    return 4.0 * t - 4.0;
}

vec4 drawPicture(vec4 col, vec2 st, vec2 sthandle, vec2 size, float clip)
{
    float x1 = travelMin + travelRange * (0.5 + 0.5 * tri(u_phase));
    float x2 = travelMin + travelRange * (0.5 + 0.5 * tri(mod(u_phase + 0.5, 1.0)));
    vec4 lineColor = vec4(u_color.rgb, 0.25 + u_valueY * 0.75) * padColorScale();
    float lineWidth = lineWidthFraction * padWidthScale();
    col = blendNormal(col, lineColor, line(st, vec2(x1, lineBottom), vec2(x1, lineTop), lineWidth));
    return blendNormal(col, lineColor, line(st, vec2(x2, lineBottom), vec2(x2, lineTop), lineWidth));
}
)glsl";

// A sine of 1 to 5 cycles across the grid (3 at u_valueX 0.5), shifted by u_phase, reaching 0.5 ±
// 0.39 at u_valueY 1 and flat at 0.
constexpr std::string_view flutterBody = R"glsl(
// LFO wave
uniform float u_phase;

const float minCycles = 1.0;
const float maxCycles = 5.0;
const float maxAmplitude = 0.78;
const float twoPi = 6.28318530718;

float gridInsetFraction()
{
    return 0.05;
}

float flutterWave(float x)
{
    float cycles = mix(minCycles, maxCycles, u_valueX);
    float amplitude = u_valueY * maxAmplitude;
    return 0.5 + 0.5 * amplitude * sin(twoPi * (cycles * x + u_phase));
}

float curveHeight(float x)
{
    return flutterWave(x);
}
)glsl";

// The frame every pad shares (local frame, hover scales, rounded background, marker, final pass), then the pad's
// own pieces.
std::string padBody(std::initializer_list<std::string_view> ownPieces)
{
    // The frame is joined first so that the pieces see its constants and helpers.
    std::string body = joinBodyPieces({ localFrameSteps, hoverScaleSteps, padFrameSteps });
    body += joinBodyPieces(ownPieces);
    return body;
}

// Names defined by two pieces (edgeSoftness, curveOutputScale, curvePeakLevel, gridInsetFraction,
// u_phase) would clash in one program; the lists below keep those pieces apart. The disperser
// builds its program itself, with the spline snippet added.
ShaderProgramSource padProgram(std::string name, std::initializer_list<std::string_view> ownPieces)
{
    using enum ShaderSnippet;
    return makeWidgetProgram(std::move(name), { transform, line, blend, rectangleSdf, ringSdf, greyscale, tween },
                             padBody(ownPieces));
}
} // namespace

ShaderProgramSource tubePadProgram()
{
    return padProgram("tube_shader", { valueMarkerSteps, tubeBody });
}

ShaderProgramSource bbdPadProgram()
{
    // bbdBody supplies gridInsetFraction and curvePoint itself, so heightCurvePointSteps is left
    // out.
    return padProgram("bbd_shader", { valueMarkerSteps, bbdBody, curvePlotSteps });
}

ShaderProgramSource saturationPadProgram()
{
    // Saturation's own markerOffset takes the place of valueMarkerSteps.
    return padProgram("saturation_shader", { saturationBody, curvePlotSteps, heightCurvePointSteps });
}

ShaderProgramSource pitchShiftPadProgram()
{
    // noteRowSteps comes before the body, because its notesAt uses the row's constants and
    // helpers.
    return padProgram("pitch_shift_shader", { valueMarkerSteps, noteRowSteps, pitchShiftBody });
}

ShaderProgramSource frequencyShiftPadProgram()
{
    return padProgram("frequency_shift_shader", { valueMarkerSteps, noteRowSteps, frequencyShiftBody });
}

ShaderProgramSource bitcrusherPadProgram()
{
    return padProgram("bitcrusher_shader", { bitcrusherBody, curvePlotSteps, heightCurvePointSteps });
}

ShaderProgramSource disperserPadProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("disperser_shader",
                             { transform, spline, line, rectangleSdf, ringSdf, blend, greyscale, tween },
                             padBody({ valueMarkerSteps, disperserBody }));
}

ShaderProgramSource flangerPadProgram()
{
    return padProgram("flanger_shader", { valueMarkerSteps, flangerBody, curvePlotSteps, heightCurvePointSteps });
}

ShaderProgramSource chorusPadProgram()
{
    return padProgram("chorus_shader", { valueMarkerSteps, chorusBody });
}

ShaderProgramSource flutterPadProgram()
{
    return padProgram("flutter_shader", { valueMarkerSteps, flutterBody, curvePlotSteps, heightCurvePointSteps });
}
