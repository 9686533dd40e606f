/*
 * Holds GLSL fragments as string views, which a widget program splices into its source ahead of
 * its own body, and joinBodyPieces, which concatenates them. The fragments call RectangleSDF,
 * blendNormal, getTweenValue, getTransform and getTransformWithRatio, and they read
 * u_component_bounds, u_resolution and the mouse uniforms, but they define none of these. A joined
 * body therefore compiles only after those declarations. The pieces define differently named
 * functions, so one body can hold several pieces without clashing.
 */
#include "ui/framework/programs/WidgetBodySteps.h"

// Bounds are read as (x1, y1, x2, y2), so (10, 20, 110, 60) gives a size of (100, 40). The corner
// radius follows the editor's width: 0.005 × 800 gives 4.
const std::string_view localFrameSteps = R"glsl(
// local frame, rounded background and clip mask
vec2 componentSize()
{
    return vec2(u_component_bounds.z - u_component_bounds.x, u_component_bounds.w - u_component_bounds.y);
}
vec4 roundedBackground(vec4 background, vec2 sthandle, vec2 size)
{
    vec4 col = vec4(background.rgb, 0.0);
    float mask = smoothstep(0.0, 0.2, RectangleSDF(sthandle - size / 2.0, size, 0.005 * u_resolution.x));
    return blendNormal(col, background, clamp(mask, 0.0, 1.0));
}
float clipMask(vec2 sthandle, vec2 size)
{
    return smoothstep(0.0, 0.2, RectangleSDF(sthandle - size / 2.0, size, 0.0));
}
)glsl";

// Pressing overrides the tween, so a hovered, pressed control sits at 1.1 and not at 1.2.
const std::string_view hoverScaleSteps = R"glsl(
// hover scales
float hoverWidthScale(float tweenDuration)
{
    return getTweenValue(u_timeSinceMouseOverChanged, tweenDuration, u_isMouseOver, 1.0, 1.2);
}
float hoverColorScale(float tweenDuration)
{
    return u_isMouseDown == 1 ? 1.1 : hoverWidthScale(tweenDuration);
}
)glsl";

// quadSize computes the same value as componentSize. pixelCoords scales quadCoords, so (0.5, 0.25)
// on a 100 × 40 quad gives (50, 10).
const std::string_view widgetFrameSteps = R"glsl(
// widget frame: quad size, quad, square and pixel coordinates
vec2 quadSize()
{
    return vec2(u_component_bounds.z - u_component_bounds.x, u_component_bounds.w - u_component_bounds.y);
}
vec2 quadCoords()
{
    return getTransform(gl_FragCoord.xy);
}
vec2 squareCoords()
{
    return getTransformWithRatio(gl_FragCoord.xy);
}
vec2 pixelCoords()
{
    return quadCoords() * quadSize();
}
)glsl";

// Press gives the pressed value over the hovered one, and 1.0 when the pointer is neither down nor
// over.
const std::string_view widgetHoverSteps = R"glsl(
// widget hover and press factors
float Tween(float duration, float atRest, float hovered)
{
    return getTweenValue(u_timeSinceMouseOverChanged, duration, u_isMouseOver, atRest, hovered);
}
float Press(float pressed, float hovered)
{
    if (u_isMouseDown == 1)
        return pressed;
    return u_isMouseOver == 1 ? hovered : 1.0;
}
)glsl";

const std::string_view widgetBoxSteps = R"glsl(
// widget box mask
float Box(vec2 p, vec2 centre, vec2 boxSize, float radius)
{
    return clamp(smoothstep(0.0, 0.2, RectangleSDF(p - centre, boxSize, radius)), 0.0, 1.0);
}
)glsl";

// No separator is added, because each piece opens with its own line break; pieces are appended in
// list order.
std::string joinBodyPieces(std::initializer_list<std::string_view> pieces)
{
    std::string body;
    for (const auto piece : pieces)
        body += piece;
    return body;
}
