/*
 * Holds the shared vertex shader, the fragment preamble and nine GLSL helper snippets, and
 * stitches them into program texts. makeWidgetProgram pairs the vertex text with the output of
 * assembleFragmentSource, which is the preamble, then each requested snippet fetched through
 * snippetSource, then the body. None of the snippets calls another, so their order in a list is
 * free, but the preamble's #version line must stay first.
 */
#include "ui/framework/programs/ShaderSources.h"

#include <array>
#include <stdexcept>

const std::string_view sharedVertexShader = R"(#version 410 core
// shared vertex shader: the quad corners arrive in normalised device coordinates
layout(location = 0) in vec2 position;

void main()
{
    gl_Position = vec4(position.x, position.y, 1.0, 1.0);
}
)";

const std::string_view fragmentShaderPreamble = R"(#version 410 core
// fragment shader preamble
uniform vec4 u_component_bounds;
uniform vec2 u_resolution;
uniform float u_renderingScale;
uniform float u_custom_ui_scaling;
uniform float u_time;
uniform vec4 u_color;
uniform int u_isMouseOver;
uniform float u_timeSinceMouseOverChanged;
uniform int u_isMouseDown;
uniform float u_isBypassed;
uniform float u_bloomFactor;

layout(location = 0) out vec4 color;
layout(location = 1) out vec4 bloomColor;
)";

namespace
{
// The value runs linearly from min to max over tweenDuration when state is 1, and from max back to
// min when state is 0, held at the ends. With duration 0.15, min 1.0 and max 1.15, 0.075 s after a
// change state 1 gives 1.075, and state 0 gives the same 1.075 on its way down.
constexpr std::string_view tweenSnippet = R"(
// fragmentShaderTweenFunction
float getTweenValue(float timeSinceChange, float tweenDuration, int state, float minValue, float maxValue)
{
    float t = clamp(timeSinceChange / tweenDuration, 0.0, 1.0);
    float s = float(state);
    return (minValue * s + maxValue * (1.0 - s)) + (2.0 * s - 1.0) * (maxValue - minValue) * t;
}
)";

// Grey uses weights 0.21, 0.71 and 0.07, and u_isBypassed between 0 and 1 blends toward it.
// bloomColor gets the result times u_bloomFactor, dimmed toward 0.85 as bypass rises; at
// u_isBypassed 0.5 the extra factor is 0.925.
constexpr std::string_view greyscaleSnippet = R"(
// fragmentShaderColorToGreyscaleFunction
vec4 to_greyscale(vec4 col)
{
    float grey = 0.21 * col.r + 0.71 * col.g + 0.07 * col.b;
    return vec4(grey, grey, grey, col.a);
}

vec4 to_greyscale_if_bypassed(vec4 col)
{
    vec4 result = mix(col, to_greyscale(col), u_isBypassed);
    bloomColor = vec4(result.rgb * u_bloomFactor * mix(1.0, 0.85, u_isBypassed), result.a);
    return result;
}
)";

// dashed_segment projects p onto ab, clamped to 0..1, then snaps the projection into dashes of
// length filled separated by gap. With gap 0 the snap changes nothing, giving the plain distance
// to the segment. line is 0 within 0.25·widthFraction and 1 beyond 0.35·widthFraction; for a
// fraction of 0.16 that is solid to 0.04 and gone at 0.056. segment uses 0.75..1.0 of its fraction
// instead.
constexpr std::string_view lineSnippet = R"(
// fragmentShaderLineFunction
float dashed_segment(vec2 p, vec2 a, vec2 b, float filled, float gap, float offset)
{
    float h = clamp(dot(p - a, b - a) / dot(b - a, b - a), 0.0, 1.0);
    h -= offset;
    float s = floor(h / (filled + gap)) * (filled + gap);
    h = s + clamp(h - s, gap * 0.5, gap * 0.5 + filled);
    h += offset;
    return length((p - a) - h * (b - a));
}

float line(vec2 st, vec2 a, vec2 b, float widthFraction)
{
    return smoothstep(0.25 * widthFraction, 0.35 * widthFraction, dashed_segment(st, a, b, 0.1, 0.0, 0.0));
}

float line_smooth(vec2 st, vec2 a, vec2 b, float widthFraction, float c)
{
    return smoothstep(0.11 * widthFraction, 0.35 * widthFraction, dashed_segment(st, a, b, 0.1, 0.0, 0.0));
}

float lineDashed(vec2 st, vec2 a, vec2 b, float widthFraction)
{
    return smoothstep(0.25 * widthFraction, 0.5 * widthFraction, dashed_segment(st, a, b, 0.15, 0.1, 0.15));
}

float segment(vec2 P, vec2 A, vec2 B, float widthFraction)
{
    vec2 pa = P - A;
    vec2 ba = B - A;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return smoothstep(0.75 * widthFraction, widthFraction, length(pa - ba * h));
}
)";

// Maps a window pixel to 0..1 across the component. fragCoords is divided by
// renderingScale·custom_ui_scaling, and y is flipped using the bounds (x left, y top, z right, w
// bottom) and u_resolution.y. Example: with resolution.y 400 and bounds top 100, bottom 150,
// logical y 260 from the bottom gives (260 + 150 − 400)/50 = 0.2. getTransformWithRatio stretches
// x about 0.5 by width/height, so a 200×50 component spans x −1.5 to 2.5.
constexpr std::string_view transformSnippet = R"(
// fragmentShaderTransformFunction
vec2 getTransform(vec2 fragCoords)
{
    float k = u_renderingScale * u_custom_ui_scaling;
    float w = u_component_bounds.z - u_component_bounds.x;
    float h = u_component_bounds.w - u_component_bounds.y;
    return vec2((fragCoords.x / k - u_component_bounds.x) / w,
                (fragCoords.y / k + u_component_bounds.w - u_resolution.y) / h);
}

vec2 getTransformWithRatio(vec2 fragCoords)
{
    vec2 st = getTransform(fragCoords);
    float w = u_component_bounds.z - u_component_bounds.x;
    float h = u_component_bounds.w - u_component_bounds.y;
    st.x = (st.x - 0.5) * (w / h) + 0.5;
    return st;
}
)";

// Signed distance to a rectangle centred on the origin, with size as its full extents and rounded
// corners; it is negative inside. For size (100, 40), radius 5 and point (60, 0), d = (15, −15),
// giving 15 − 5 = 10 outside. The outline variant is negative only within width/2 of that edge.
constexpr std::string_view rectangleSdfSnippet = R"(
// fragmentShaderRectangleSdfFunction
float RectangleSDF(vec2 position, vec2 size, float radius)
{
    vec2 d = abs(position) - size / 2.0 + radius;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - radius;
}

float RectangleOutlineSDF(vec2 position, vec2 size, float radius, float width)
{
    return abs(RectangleSDF(position, size, radius)) - width * 0.5;
}
)";

// The result is 0 in the band from radius to radius + width around center and rises to 1 over
// width/2 on either side. With radius 0 the band becomes a disc of radius width.
constexpr std::string_view ringSdfSnippet = R"(
// fragmentShaderRingSdfFunction
float ring(vec2 st, vec2 center, float radius, float width)
{
    float r = distance(st, center);
    float sdf = r < radius + width ? radius - r : r - (radius + width);
    return smoothstep(0.0, width * 0.5, sdf);
}
)";

// Approximates the distance from st to the quadratic Bézier through v0, v1 and v2. It finds one
// curve parameter t in closed form and clamps it to the curve's ends.
constexpr std::string_view splineSnippet = R"(
// fragmentShaderSplineFunction
float dot2(vec2 v)
{
    return dot(v, v);
}

float cro(vec2 a, vec2 b)
{
    return a.x * b.y - a.y * b.x;
}

float sdBezier(vec2 st, vec2 v0, vec2 v1, vec2 v2)
{
    vec2 i = v0 - v2;
    vec2 j = v2 - v1;
    vec2 k = v1 - v0;
    vec2 w = j - k;
    v0 -= st;
    v1 -= st;
    v2 -= st;
    float x = cro(v0, v2);
    float y = cro(v1, v0);
    float z = cro(v2, v1);
    vec2 s = 2.0 * (y * j + z * k) - x * i;
    float r = (y * z - x * x * 0.25) / dot2(s);
    float t = clamp((0.5 * x + y + r * dot(s, w)) / (x + y + z), 0.0, 1.0);
    return length(v0 + t * (k + k + t * w));
}
)";

// Opacity 1 keeps base and 0 gives top, so the masks from line, segment and ring, which are 0 on
// their shape, paint top there.
constexpr std::string_view blendSnippet = R"(
// fragmentShaderBlendFunction
vec4 blendNormal(vec4 base, vec4 top, float opacity)
{
    return top * (1.0 - opacity) + base * opacity;
}
)";

// Clamps the projection of p onto p0–p1 and returns the nearest of the two endpoints and that
// foot. The point comes last here, unlike in line().
constexpr std::string_view distanceToLineSegmentSnippet = R"(
// fragmentShaderDistanceToLineSegment
float distanceToLineSegment(vec2 p0, vec2 p1, vec2 p)
{
    float t = max(0.0, min(1.0, dot(p - p0, p1 - p0) / dot(p0 - p1, p0 - p1)));
    vec2 projection = p0 + t * (p1 - p0);
    return min(min(length(p0 - p), length(p1 - p)), length(projection - p));
}
)";
} // namespace

std::string_view snippetSource(ShaderSnippet snippet)
{
    // The cases cover all nine enumerators; a value cast from outside that range falls through to
    // the throw.
    switch (snippet)
    {
    case ShaderSnippet::tween:
        return tweenSnippet;
    case ShaderSnippet::greyscale:
        return greyscaleSnippet;
    case ShaderSnippet::line:
        return lineSnippet;
    case ShaderSnippet::transform:
        return transformSnippet;
    case ShaderSnippet::rectangleSdf:
        return rectangleSdfSnippet;
    case ShaderSnippet::ringSdf:
        return ringSdfSnippet;
    case ShaderSnippet::spline:
        return splineSnippet;
    case ShaderSnippet::blend:
        return blendSnippet;
    case ShaderSnippet::distanceToLineSegment:
        return distanceToLineSegmentSnippet;
    }
    throw std::invalid_argument("unknown shader snippet");
}

std::string assembleFragmentSource(std::initializer_list<ShaderSnippet> snippets, std::string_view body)
{
    // One flag per enumerator, so the size 9 must grow with ShaderSnippet. An index past the end
    // throws with the same message as a repeat.
    std::array<bool, 9> used{};
    // GLSL needs #version before any other code, so the preamble comes first and nothing may be
    // placed ahead of it.
    std::string source(fragmentShaderPreamble);
    for (const auto snippet : snippets)
    {
        const auto index = static_cast<size_t>(snippet);
        if (index >= used.size() || used[index])
            throw std::invalid_argument("shader snippet included twice");
        used[index] = true;
        source += snippetSource(snippet);
    }
    // With an empty snippet list the result is just the preamble plus the body, which is what
    // basicProgram relies on.
    source += body;
    return source;
}

ShaderProgramSource makeWidgetProgram(std::string name, std::initializer_list<ShaderSnippet> snippets,
                                      std::string_view body)
{
    // The vertex text is copied into a new string for each program.
    return { std::move(name), std::string(sharedVertexShader), assembleFragmentSource(snippets, body) };
}
