/*
 * Assembles the four bloom programs around one shared vertex stage. A down pass is the sampler
 * header, a tap function and the five-tap main. The bright-pass variant differs only in its tap,
 * which weights each sample by a soft threshold on its brightest channel and stores that weight in
 * alpha. The up pass samples the texture directly, and the composite pass copies it.
 */
#include "ui/framework/programs/BloomPrograms.h"

#include "ui/framework/programs/ShaderSources.h"

#include <string>

// Kept outside the anonymous namespace because the header declares it extern. Position (-1, -1)
// maps to v_uv (0, 0), and (1, 1) maps to (1, 1).
const std::string_view bloomVertexShader = R"(#version 410 core
layout(location = 0) in vec2 position;
out vec2 v_uv;

void main()
{
    gl_Position = vec4(position, 0.0, 1.0);
    v_uv = position * 0.5 + 0.5;
}
)";

namespace
{
// Carries the #version line, which GLSL requires before anything else, so each fragment stage
// built here starts with this header.
constexpr std::string_view samplerHeader = R"(#version 410 core
in vec2 v_uv;
out vec4 color;
uniform sampler2D u_sourceTexture;
uniform vec2 u_sourceTexelSize;
)";

constexpr std::string_view plainTap = R"(
vec4 tap(vec2 uv)
{
    return texture(u_sourceTexture, uv);
}
)";

// Each tap passed through the soft-knee bright pass.
constexpr std::string_view brightTap = R"(
uniform float u_bloomThreshold;
uniform float u_bloomKnee;
uniform float u_bloomIntensity;

vec4 tap(vec2 uv)
{
    vec3 c = texture(u_sourceTexture, uv).rgb;
    float channelMax = max(c.r, max(c.g, c.b));
    float bright = smoothstep(u_bloomThreshold - u_bloomKnee, u_bloomThreshold + u_bloomKnee, channelMax);
    float gain = bright * u_bloomIntensity;
    return vec4(c * gain, gain);
}
)";

// Five taps: the centre four times and the four diagonal neighbours once.
constexpr std::string_view downMain = R"(
void main()
{
    vec2 o = u_sourceTexelSize;
    vec4 sum = tap(v_uv) * 4.0;
    sum += tap(v_uv + vec2(-o.x, -o.y));
    sum += tap(v_uv + vec2(o.x, -o.y));
    sum += tap(v_uv + vec2(-o.x, o.y));
    sum += tap(v_uv + vec2(o.x, o.y));
    color = sum / 8.0;
}
)";

// Eight taps around the centre: the axis neighbours twice, the diagonals once.
constexpr std::string_view upMain = R"(
void main()
{
    vec2 o = u_sourceTexelSize;
    vec4 sum = texture(u_sourceTexture, v_uv + vec2(-o.x, 0.0)) * 2.0;
    sum += texture(u_sourceTexture, v_uv + vec2(o.x, 0.0)) * 2.0;
    sum += texture(u_sourceTexture, v_uv + vec2(0.0, -o.y)) * 2.0;
    sum += texture(u_sourceTexture, v_uv + vec2(0.0, o.y)) * 2.0;
    sum += texture(u_sourceTexture, v_uv + vec2(-o.x, -o.y));
    sum += texture(u_sourceTexture, v_uv + vec2(o.x, -o.y));
    sum += texture(u_sourceTexture, v_uv + vec2(-o.x, o.y));
    sum += texture(u_sourceTexture, v_uv + vec2(o.x, o.y));
    color = sum / 12.0;
}
)";

constexpr std::string_view compositeFragment = R"(#version 410 core
in vec2 v_uv;
out vec4 color;
uniform sampler2D u_sourceTexture;

void main()
{
    color = texture(u_sourceTexture, v_uv);
}
)";

ShaderProgramSource bloomProgram(std::string name, std::string_view fragment)
{
    return { std::move(name), std::string(bloomVertexShader), std::string(fragment) };
}

// The tap function goes before downMain because GLSL needs a function declared before its first
// call.
std::string downFragment(std::string_view tapFunction)
{
    return std::string(samplerHeader) + std::string(tapFunction) + std::string(downMain);
}
} // namespace

ShaderProgramSource bloomKawaseDownProgram()
{
    return bloomProgram("bloom_kawase_down", downFragment(plainTap));
}

ShaderProgramSource bloomKawaseDownBrightpassProgram()
{
    return bloomProgram("bloom_kawase_down_brightpass", downFragment(brightTap));
}

ShaderProgramSource bloomKawaseUpProgram()
{
    // The up weights sum to 4 x 2 + 4 = 12, so dividing by 12 leaves a uniform texture unchanged;
    // the down weights likewise sum to 8.
    return bloomProgram("bloom_kawase_up", std::string(samplerHeader) + std::string(upMain));
}

ShaderProgramSource bloomCompositeProgram()
{
    return bloomProgram("bloom_composite", compositeFragment);
}
