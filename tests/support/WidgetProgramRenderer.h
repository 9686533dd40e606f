#pragma once

#include "support/GLTestWindow.h"

#include "ui/framework/gl/ShaderCache.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// RGBA in 0..1.
using Rgba = std::array<float, 4>;

// The standard uniforms as BaseComponent sends them; the defaults are a control at rest, not bypassed.
struct StandardUniforms
{
    float renderingScale = 1.0f;
    float customUiScaling = 1.0f;
    float time = 0.0f;
    Rgba color{ 1.0f, 1.0f, 1.0f, 1.0f };
    int isMouseOver = 0;
    float timeSinceMouseOverChanged = 1000.0f;
    int isMouseDown = 0;
    float isBypassed = 0.0f;
    float bloomFactor = 1.0f;

    // The pointer entered long enough ago for every hover tween to have finished.
    StandardUniforms& hovered()
    {
        isMouseOver = 1;
        timeSinceMouseOverChanged = 1.0f;
        return *this;
    }
};

// One control drawn on its own: its program, where it sits in the editor, the uniforms it receives.
struct ProgramDraw
{
    std::string program;
    int width = 200;
    int height = 100;
    // The editor area the control sits in (u_resolution) and the control's top-left corner in it.
    int targetWidth = 512;
    int targetHeight = 256;
    int x = 16;
    int y = 16;
    StandardUniforms standard;
    // Sets the program's own uniforms (render thread, program in use).
    std::function<void(juce::OpenGLShaderProgram&)> setUniforms;
    // 1024 RGBA texels of a curve texture, bound on texture unit 0 when not empty.
    std::vector<float> curveTexels;
};

// The two outputs of the draw over the control's rectangle, unblended, as 8-bit RGBA.
struct ProgramPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> colour, glow; // rows from the bottom up

    // The pixel whose centre lies at (x + 0.5, y + 0.5) in the control's own logical pixels, y upwards.
    Rgba colourAt(int x, int y) const { return at(colour, x, y); }
    Rgba glowAt(int x, int y) const { return at(glow, x, y); }

private:
    Rgba at(const std::vector<std::uint8_t>& pixels, int x, int y) const;
};

// Draws widget programs off-screen in a real OpenGL 4.1 core context: a framebuffer with two colour targets (the
// colour and the glow output), cleared to transparent black, blending off, so each pixel holds exactly what the
// fragment program wrote.
class WidgetProgramRenderer
{
public:
    WidgetProgramRenderer();
    ~WidgetProgramRenderer();

    // False when no window or context could be made.
    bool start();

    ProgramPicture draw(const ProgramDraw& draw);

    // GL errors the driver reported since the last call.
    std::vector<std::string> takeGLErrors() { return window->takeGLErrors(); }

private:
    // The program of that name from the editor's library, built on first use. Render thread.
    std::shared_ptr<juce::OpenGLShaderProgram> programNamed(const std::string& name);

    std::unique_ptr<GLTestWindow> window;
    ShaderCache cache;
};

// The curve texture's texel code of a level in decibels: clamp(dB / 12 + 0.5, 0, 1), so -6 dB is 0, 0 dB is 0.5
// and +6 dB is 1.
float texelCodeOfDecibels(float decibels);

// 1024 texels, each channel of each texel the given code (alpha as given).
std::vector<float> uniformTexels(float red, float green, float blue, float alpha);
