/*
 * Builds the GLSL fragment programs of four delay controls: a row of rings whose fading follows
 * one value, a balance slider, a strip with two handles and the span between them, and a row of
 * dashes. Each body is a raw string joined after localFrameSteps, and also after hoverScaleSteps
 * for the three that call hoverWidthScale and hoverColorScale. The result is handed, with its
 * snippet list, to makeWidgetProgram. Masks go into blendNormal with 1 keeping the base and 0
 * painting the colour, and none of these bodies applies a clip mask.
 */
#include "ui/framework/programs/DelayControlPrograms.h"

#include "ui/framework/programs/ShaderSources.h"
#include "ui/framework/programs/WidgetBodySteps.h"

namespace
{
// Draws six rings at i/7 of the width for i from 6 down to 1, so the left rings are painted over
// the right ones. Each ring's opacity is 1 - (1 - u_value) * i/7. At u_value 0 the rightmost ring
// gets about 0.14 and the leftmost about 0.86, and at 1 all are opaque. The hover colour scale
// touches only the rgb, keeping u_color's alpha.
constexpr std::string_view ringRowBody = R"glsl(
// row of rings
uniform float u_value;
uniform vec4 u_colorBackground;

const float tweenDuration = 0.09;
const int ringSlots = 7;

void main()
{
    vec2 size = componentSize();
    vec2 sthandle = getTransform(gl_FragCoord.xy) * size;
    float lineWidthScale = hoverWidthScale(tweenDuration);
    float colorScale = hoverColorScale(tweenDuration);

    vec4 col = roundedBackground(u_colorBackground, sthandle, size);

    float m = min(size.x, size.y);
    vec4 ringColor = vec4(u_color.rgb * colorScale, u_color.a);
    for (int i = ringSlots - 1; i >= 1; --i)
    {
        float slot = float(i) / float(ringSlots);
        vec2 centre = vec2(slot * size.x, 0.5 * size.y);
        float mask = ring(sthandle, centre, 0.125 * m, 0.05 * m * lineWidthScale);
        float alpha = 1.0 - (1.0 - u_value) * slot;
        col = blendNormal(col, ringColor, clamp(1.0 - alpha * (1.0 - mask), 0.0, 1.0));
    }

    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Sets the two ticks half the height in from each end and places the handle between them, so
// u_value 0..1 spans the width less one height. For a 200 by 40 widget the ticks sit at x 20 and
// 180, and u_value 0.5 puts the handle at 100 with radius 8 before hover scaling. Taking the min
// of the two tick masks paints both.
constexpr std::string_view balanceBody = R"glsl(
// balance slider
uniform float u_value;
uniform vec4 u_colorBackground;
uniform vec4 u_tickColor;

const float tweenDuration = 0.09;

void main()
{
    vec2 size = componentSize();
    vec2 sthandle = getTransform(gl_FragCoord.xy) * size;
    float lineWidthScale = hoverWidthScale(tweenDuration);
    float colorScale = hoverColorScale(tweenDuration);

    vec4 col = roundedBackground(u_colorBackground, sthandle, size);

    float inset = 0.5 * size.y;
    float tickWidth = 0.07 * size.x;
    float leftTick = line(sthandle, vec2(inset, 0.3 * size.y), vec2(inset, 0.7 * size.y), tickWidth);
    float rightTick = line(sthandle, vec2(size.x - inset, 0.3 * size.y), vec2(size.x - inset, 0.7 * size.y), tickWidth);
    col = blendNormal(col, u_tickColor, min(leftTick, rightTick));

    vec2 handle = vec2(inset + u_value * (size.x - 2.0 * inset), 0.5 * size.y);
    float radius = 0.2 * min(size.x, size.y) * lineWidthScale;
    float mask = smoothstep(radius - 1.5, radius, distance(sthandle, handle));
    col = blendNormal(col, vec4(u_color.rgb * colorScale, u_color.a), clamp(mask, 0.0, 1.0));

    color = to_greyscale_if_bypassed(col);
}
)glsl";

// The fractions 0.1 + 0.8 * value equal each handle's x over the width, since the inset is a tenth
// of the width, so the band from 32.5% to 67.5% of the height runs exactly between the handles.
// Inside it the colour is replaced, not blended, by u_color at alpha 0.25. Handle id 1 is ping, a
// filled disc, and 2 is pong, a ring of radius 0.7r and width 0.25r. Hover scales apply only to a
// handle that is active or hovered.
constexpr std::string_view pingPongBody = R"glsl(
// ping-pong pan strip
uniform float u_pingValue;
uniform float u_pongValue;
uniform int u_activeHandle;
uniform int u_hoveredHandle;
uniform vec4 u_colorBackground;
uniform vec4 u_tickColor;

const float tweenDuration = 0.09;

void main()
{
    vec2 size = componentSize();
    vec2 st = getTransform(gl_FragCoord.xy);
    vec2 sthandle = st * size;
    float lineWidthScale = hoverWidthScale(tweenDuration);
    float colorScale = hoverColorScale(tweenDuration);

    vec4 col = roundedBackground(u_colorBackground, sthandle, size);

    float inset = 0.1 * size.x;
    float xPing = inset + u_pingValue * (size.x - 2.0 * inset);
    float xPong = inset + u_pongValue * (size.x - 2.0 * inset);

    float pingFraction = 0.1 + 0.8 * u_pingValue;
    float pongFraction = 0.1 + 0.8 * u_pongValue;
    if (st.x > min(pingFraction, pongFraction) && st.x < max(pingFraction, pongFraction)
        && st.y > 0.325 && st.y < 0.675)
        col = vec4(u_color.rgb, 0.25);

    float tickWidth = 0.07 * size.x;
    float ticks = 1.0;
    float tickX[3] = float[3](inset, 0.5 * size.x, size.x - inset);
    for (int i = 0; i < 3; ++i)
        ticks = min(ticks, line(sthandle, vec2(tickX[i], 0.3 * size.y), vec2(tickX[i], 0.7 * size.y), tickWidth));
    col = blendNormal(col, u_tickColor, ticks);

    bool pingHighlighted = u_activeHandle == 1 || u_hoveredHandle == 1;
    bool pongHighlighted = u_activeHandle == 2 || u_hoveredHandle == 2;
    float m = min(size.x, size.y);

    float pingRadius = 0.2 * m * (pingHighlighted ? lineWidthScale : 1.0);
    float pingMask = smoothstep(pingRadius - 1.5, pingRadius, distance(sthandle, vec2(xPing, 0.5 * size.y)));
    vec4 pingColor = vec4(u_color.rgb * (pingHighlighted ? colorScale : 1.0), u_color.a);
    col = blendNormal(col, pingColor, clamp(pingMask, 0.0, 1.0));

    float pongRadius = 0.2 * m * (pongHighlighted ? lineWidthScale : 1.0);
    float pongMask = ring(sthandle, vec2(xPong, 0.5 * size.y), 0.7 * pongRadius, 0.25 * pongRadius);
    vec4 pongColor = vec4(u_color.rgb * (pongHighlighted ? colorScale : 1.0), u_color.a);
    col = blendNormal(col, pongColor, clamp(pongMask, 0.0, 1.0));

    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Splits the width into nine cells and draws a dash in cells 1 to 7, leaving the end cells empty;
// each dash covers the middle 55% of its cell. For a width of 180 the cell is 20 and the first
// dash runs from 24.5 to 35.5.
constexpr std::string_view noneDelayBody = R"glsl(
// no-delay placeholder
uniform vec4 u_colorBackground;

const int dashCount = 9;
const float dashFill = 0.55;

void main()
{
    vec2 size = componentSize();
    vec2 sthandle = getTransform(gl_FragCoord.xy) * size;

    vec4 col = roundedBackground(u_colorBackground, sthandle, size);

    float cell = size.x / float(dashCount);
    float thickness = max(2.0, 0.07 * min(size.x, size.y));
    float margin = 0.5 * (1.0 - dashFill);
    for (int i = 1; i < dashCount - 1; ++i)
    {
        vec2 a = vec2(cell * (float(i) + margin), 0.5 * size.y);
        vec2 b = vec2(cell * (float(i) + 1.0 - margin), 0.5 * size.y);
        col = blendNormal(col, u_color, line(sthandle, a, b, thickness));
    }

    color = to_greyscale_if_bypassed(col);
}
)glsl";

} // namespace

ShaderProgramSource feedbackSliderProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("feedbackSliderShader",
                             { transform, line, ringSdf, blend, rectangleSdf, greyscale, tween },
                             joinBodyPieces({ localFrameSteps, hoverScaleSteps, ringRowBody }));
}

ShaderProgramSource balanceSliderProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("balanceSliderShader", { transform, line, ringSdf, blend, rectangleSdf, greyscale, tween },
                             joinBodyPieces({ localFrameSteps, hoverScaleSteps, balanceBody }));
}

ShaderProgramSource pingPongPanSliderProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("pingPongPanSliderShader",
                             { transform, line, ringSdf, blend, rectangleSdf, greyscale, tween },
                             joinBodyPieces({ localFrameSteps, hoverScaleSteps, pingPongBody }));
}

ShaderProgramSource noneDelayProgram()
{
    using enum ShaderSnippet;
    // Neither tween nor hoverScaleSteps is included, and the body calls no hover function.
    return makeWidgetProgram("noneDelayShader", { transform, line, blend, rectangleSdf, greyscale },
                             joinBodyPieces({ localFrameSteps, noneDelayBody }));
}
