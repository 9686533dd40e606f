/*
 * Supplies the GLSL of three basic widget programs. The two widget programs hand their name,
 * snippet list and main body to makeWidgetProgram; the glyph program brings its own vertex stage
 * and only has its fragment stage assembled from snippets.
 */
#include "ui/framework/programs/BasicWidgetPrograms.h"

#include "ui/framework/programs/ShaderSources.h"

namespace
{
constexpr std::string_view flatColorBody = R"(
void main()
{
    color = to_greyscale_if_bypassed(u_color);
}
)";

// The size comes from u_component_bounds (z minus x, w minus y). At a target width of 1024 the
// corner radius is 8 px. The mask rises from 0 to 1 as RectangleSDF's result goes from 0 to 0.2.
constexpr std::string_view tooltipFlatColorBody = R"(
void main()
{
    vec2 size = vec2(u_component_bounds.z - u_component_bounds.x, u_component_bounds.w - u_component_bounds.y);
    vec2 p = getTransform(gl_FragCoord.xy) * size;
    float radius = 4.0 * u_resolution.x / 512.0;
    float mask = clamp(smoothstep(0.0, 0.2, RectangleSDF(p - size / 2.0, size, radius)), 0.0, 1.0);
    color = blendNormal(vec4(0.0), u_color, mask);
    color = to_greyscale_if_bypassed(color);
}
)";

constexpr std::string_view freetypeVertexShader = R"(#version 410 core
// glyph quads: position in normalised device coordinates, then texture coordinates
layout(location = 0) in vec4 vertex;
out vec2 TexCoords;

void main()
{
    gl_Position = vec4(vertex.x, vertex.y, 0.0, 1.0);
    TexCoords = vec2(vertex.z, vertex.w);
}
)";

// The red-channel coverage scales only the alpha; the colour is u_color times the hover value.
constexpr std::string_view freetypeBody = R"(
in vec2 TexCoords;
uniform sampler2D text;

void main()
{
    float colorScale = getTweenValue(u_timeSinceMouseOverChanged, 0.1, u_isMouseOver, 1.0, 1.1);
    float coverage = texture(text, TexCoords).r;
    color = vec4(u_color.rgb * colorScale, u_color.a * coverage);
    color = to_greyscale_if_bypassed(color);
}
)";
} // namespace

ShaderProgramSource flatColorProgram()
{
    return makeWidgetProgram("flat_color", { ShaderSnippet::greyscale }, flatColorBody);
}

ShaderProgramSource tooltipFlatColorProgram()
{
    return makeWidgetProgram("tooltip_flat_color",
                             { ShaderSnippet::transform, ShaderSnippet::blend, ShaderSnippet::rectangleSdf,
                               ShaderSnippet::line, ShaderSnippet::greyscale },
                             tooltipFlatColorBody);
}

ShaderProgramSource freetypeProgram()
{
    return { "freetype", std::string(freetypeVertexShader),
             assembleFragmentSource({ ShaderSnippet::tween, ShaderSnippet::greyscale }, freetypeBody) };
}
