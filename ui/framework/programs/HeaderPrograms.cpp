/*
 * Builds the header's GLSL programs: the menu button, the preset menu's scroll slider, the two
 * preset arrows and the link button. The arrows share presetArrowBody, which only declares
 * mirrored(). Each arrow program appends one of two one-line definitions after it, so the left and
 * right programs differ only in whether s.x is flipped.
 */
#include "ui/framework/programs/HeaderPrograms.h"

#include "ui/framework/programs/ShaderSources.h"
#include "ui/framework/programs/WidgetBodySteps.h"

namespace
{
// Three bars run from x 0.1 to 0.9 at y 0.2, 0.5 and 0.8. Hover multiplies the width fraction by
// 1.3 on top of the tween, so 0.15 becomes 0.195 when widthScale is 1.
constexpr std::string_view menuIconBody = R"glsl(
// three bars
uniform vec4 u_color_bg;

void main()
{
    vec2 s = squareCoords();
    vec4 col = u_color_bg;
    float widthScale = Tween(0.1, 1.0, 1.2);
    float lineWidth = 0.15 * (u_isMouseOver == 1 ? 1.3 : 1.0) * widthScale;
    col = blendNormal(col, u_color, line(s, vec2(0.1, 0.2), vec2(0.9, 0.2), lineWidth));
    col = blendNormal(col, u_color, line(s, vec2(0.1, 0.5), vec2(0.9, 0.5), lineWidth));
    col = blendNormal(col, u_color, line(s, vec2(0.1, 0.8), vec2(0.9, 0.8), lineWidth));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// The handle centre runs from 10% of the height at u_value 0 to 90% at 1, matching the rail's ends
// at 0.1 and 0.9. The handle box has a fixed 4.0 corner radius.
constexpr std::string_view presetMenuSliderBody = R"glsl(
// vertical rail with a handle
uniform float u_value;
uniform vec4 u_backgroundColor;
uniform vec4 u_colorRail;

void main()
{
    vec2 size = quadSize();
    vec2 s = squareCoords();
    vec2 p = pixelCoords();
    vec4 col = u_backgroundColor;
    float widthScale = Tween(0.1, 1.0, 1.1);
    float colorScale = Tween(0.1, 1.0, 1.1);
    col = blendNormal(col, u_colorRail, line(s, vec2(0.5, 0.1), vec2(0.5, 0.9), 0.02));
    vec2 centre = vec2(size.x / 2.0, (0.1 + 0.8 * u_value) * size.y);
    vec2 handleSize = vec2(0.2 * size.x, 0.12 * size.y) * widthScale;
    col = blendNormal(col, u_color * colorScale, Box(p, centre, handleSize, 4.0));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

constexpr std::string_view presetArrowBody = R"glsl(
// solid triangle pointing left, or right when mirrored
bool mirrored();

void main()
{
    vec2 s = squareCoords();
    if (mirrored())
        s.x = 1.0 - s.x;
    vec4 col = vec4(0.0);
    float k = Tween(0.1, 1.0, 1.1);
    float colorScale = Tween(0.1, 1.0, 1.1);
    if (s.x > 0.25 && s.x < 0.75)
    {
        float x = s.x + 0.15 + 0.025 * k;
        if (1.0 - x < s.y && s.y < x)
            col = blendNormal(col, vec4(u_color.rgb * colorScale, 1.0), 0.1);
    }
    color = to_greyscale_if_bypassed(col);
}
)glsl";

// Keeps s.x as is, so the tip stays on the left.
constexpr std::string_view pointsLeftBody = R"glsl(
bool mirrored()
{
    return false;
}
)glsl";

// Flips s.x, so the tip moves to the right.
constexpr std::string_view pointsRightBody = R"glsl(
bool mirrored()
{
    return true;
}
)glsl";

// Each arrowhead is the wedge s.y > 1.5·|s.x − c| below s.y 0.25, with its tip at (c, 0) for c =
// −0.9 and 1.9 and a half-width of about 0.167 at its top. From there a stem rises to y 0.5 and a
// bar turns inward, ending at x −0.25 or 1.25. Hover brightens the colour by 1.2 with no tween.
constexpr std::string_view linkIconBody = R"glsl(
// two arrows joined towards the middle
void main()
{
    vec2 s = squareCoords();
    vec4 col = vec4(0.0);
    float colorScale = u_isMouseOver == 1 ? 1.2 : 1.0;
    vec4 highlight = vec4(u_color.rgb * colorScale, 1.0);

    const float centres[2] = float[2](-0.9, 1.9);
    if (s.y < 0.25)
        for (int i = 0; i < 2; ++i)
            if (s.y > 1.5 * (s.x - centres[i]) && s.y > -1.5 * (s.x - centres[i]))
                col = highlight;

    col = blendNormal(col, highlight, line(s, vec2(-0.9, 0.25), vec2(-0.9, 0.5), 0.1));
    col = blendNormal(col, highlight, line(s, vec2(-0.9, 0.5), vec2(-0.25, 0.5), 0.1));
    col = blendNormal(col, highlight, line(s, vec2(1.9, 0.25), vec2(1.9, 0.5), 0.1));
    col = blendNormal(col, highlight, line(s, vec2(1.9, 0.5), vec2(1.25, 0.5), 0.1));
    color = to_greyscale_if_bypassed(col);
}
)glsl";

} // namespace

ShaderProgramSource menuIconProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("menu_icon", { transform, blend, line, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, menuIconBody }));
}

ShaderProgramSource presetMenuSliderProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram(
        "preset_menu_slider", { line, transform, blend, rectangleSdf, greyscale, tween },
        joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, widgetBoxSteps, presetMenuSliderBody }));
}

ShaderProgramSource presetLeftProgram()
{
    using enum ShaderSnippet;
    // pointsLeftBody must follow presetArrowBody, since it defines the mirrored() that body
    // declares and calls.
    return makeWidgetProgram("preset_left", { line, transform, blend, rectangleSdf, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, presetArrowBody, pointsLeftBody }));
}

ShaderProgramSource presetRightProgram()
{
    using enum ShaderSnippet;
    return makeWidgetProgram("preset_right", { line, transform, blend, rectangleSdf, greyscale, tween },
                             joinBodyPieces({ widgetFrameSteps, widgetHoverSteps, presetArrowBody, pointsRightBody }));
}

ShaderProgramSource linkIconProgram()
{
    using enum ShaderSnippet;
    // linkIconBody reads u_isMouseOver directly and calls neither Tween nor Press, and this
    // program lists neither tween nor widgetHoverSteps.
    return makeWidgetProgram("linkIconShader", { line, transform, blend, greyscale },
                             joinBodyPieces({ widgetFrameSteps, linkIconBody }));
}
