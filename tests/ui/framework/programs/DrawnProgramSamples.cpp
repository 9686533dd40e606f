/*
 * Builds one ProgramSample per drawn control: pads, delay controls, the curve displays and icons
 * and sliders. Each carries a label, a size, a uniform setter and, for the curve programs, a table
 * of texel codes. The contact sheet draws them in this order, row by row, so the order here is the
 * sheet's layout. Uniforms are set through small wrappers: setColour for RGBA values, delayControl
 * for the shared delay colours, padSample for the pad parameters.
 */
#include "ui/framework/programs/WidgetProgramProbes.h"

#include <cmath>

using probe::background;
using probe::foreground;
using probe::grid;

namespace
{
void setColour(juce::OpenGLShaderProgram& p, const char* name, const Rgba& c)
{
    p.setUniform(name, c[0], c[1], c[2], c[3]);
}

ProgramSample sample(std::string program, int width, int height, std::function<void(juce::OpenGLShaderProgram&)> own,
                     std::vector<float> texels = {})
{
    ProgramSample s;
    // The label is the program name, as printed above the sample on the sheet.
    s.label = program;
    s.draw.program = std::move(program);
    s.draw.width = width;
    s.draw.height = height;
    // Every sample starts with foreground as its stroke colour; the setter adds the program's own
    // uniforms.
    s.draw.standard.color = foreground;
    s.draw.setUniforms = std::move(own);
    s.draw.curveTexels = std::move(texels);
    return s;
}

// A band-pass-like response: a bell around the middle of the axis, in texel codes.
float bell(int i, float centre, float peakDecibels)
{
    // Position of texel i's centre along the 1024-texel axis, relative to the bell's centre; e.g.
    // i 511 with centre 0.5 gives -0.00049.
    const float x = (i + 0.5f) / 1024.0f - centre;
    // A Gaussian in decibels sitting on a -4 dB floor. Peak 8 gives +4 dB at the centre, and 8 x
    // e^-1 - 4 ≈ -1.06 dB at 0.1 away. Far off it tends to -4 dB.
    return texelCodeOfDecibels(peakDecibels * std::exp(-x * x / 0.01f) - 4.0f);
}

std::vector<float> displayTexels()
{
    std::vector<float> texels;
    for (int i = 0; i < 1024; ++i)
        texels.insert(texels.end(), { bell(i, 0.3f, 8.0f), bell(i, 0.5f, 6.0f), bell(i, 0.7f, 4.0f), 0.0f });
    return texels;
}

std::vector<float> bandpassTexels()
{
    std::vector<float> texels;
    for (int i = 0; i < 1024; ++i)
        texels.insert(texels.end(), { 0.5f, bell(i, 0.45f, 7.0f), 0.0f, 1.0f });
    return texels;
}

ProgramSample padSample(std::string program, float x, float y, float phase = 0.3f)
{
    return sample(std::move(program), 200, 100,
                  [=](juce::OpenGLShaderProgram& p)
                  {
                      p.setUniform("u_valueX", x);
                      p.setUniform("u_valueY", y);
                      setColour(p, "u_colorBackground", background);
                      setColour(p, "u_colorGridLines", probe::white);
                      p.setUniform("u_phase", phase);
                      // Drive grows with x. At x 0.6 it is ((0.1 + 2.34) x 1.5)^1.5 = 3.66^1.5 ≈
                      // 7.0; at x 0 it is 0.15^1.5 ≈ 0.058.
                      p.setUniform("u_drive", std::pow((0.1f + 3.9f * x) * 1.5f, 1.5f));
                      // Bias falls as y rises: y 0 gives +0.15, y 0.5 gives 0 and y 1 gives -0.15.
                      p.setUniform("u_bias", (2.0f * y - 1.0f) * -0.15f);
                      p.setUniform("u_amount", x * x);
                      p.setUniform("u_skew", 2.0f * y - 1.0f);
                  });
}
} // namespace

std::vector<ProgramSample> drawnProgramSamples()
{
    std::vector<ProgramSample> samples;
    samples.push_back(sample(
        "tesselDisplay", 400, 200,
        [](auto& p)
        {
            setColour(p, "u_displayBackgroundColor", { 0.05f, 0.05f, 0.1f, 1.0f });
            setColour(p, "u_gridLineColor", grid);
            setColour(p, "u_modeAColor", { 0.9f, 0.2f, 0.1f, 1.0f });
            setColour(p, "u_modeBColor", { 0.1f, 0.8f, 0.2f, 1.0f });
            setColour(p, "u_modeCColor", { 0.2f, 0.3f, 0.9f, 1.0f });
            p.setUniform("u_modeHighlight", 0.0f, 1.0f, 0.0f);
            p.setUniform("u_timeSinceModeHighlightChanged", 1.0f, 1.0f, 1.0f);
        },
        displayTexels()));
    samples.push_back(sample(
        "bandpassComponentShader", 300, 100,
        [](auto& p)
        {
            setColour(p, "u_colorBackground", background);
            setColour(p, "u_colorGridLines", grid);
        },
        bandpassTexels()));
    // Wraps a control's own setter so that the shared background and tick colours are set first;
    // here the ticks use the grid colour.
    const auto delayControl = [](std::function<void(juce::OpenGLShaderProgram&)> own)
    {
        return [own](juce::OpenGLShaderProgram& p)
        {
            setColour(p, "u_colorBackground", background);
            setColour(p, "u_tickColor", grid);
            own(p);
        };
    };
    samples.push_back(
        sample("balanceSliderShader", 200, 40, delayControl([](auto& p) { p.setUniform("u_value", 0.3f); })));
    samples.push_back(sample("pingPongPanSliderShader", 200, 40,
                             delayControl(
                                 [](auto& p)
                                 {
                                     p.setUniform("u_pingValue", 0.2f);
                                     p.setUniform("u_pongValue", 0.75f);
                                     p.setUniform("u_activeHandle", GLint(0));
                                     p.setUniform("u_hoveredHandle", GLint(2));
                                 })));
    // No control-specific uniforms: only the shared delay colours are set.
    samples.push_back(sample("noneDelayShader", 200, 40, delayControl([](auto&) {})));

    samples.push_back(padSample("tube_shader", 0.6f, 0.7f));
    samples.push_back(padSample("bbd_shader", 0.4f, 0.8f));
    samples.push_back(padSample("saturation_shader", 0.6f, 0.3f));
    samples.push_back(padSample("pitch_shift_shader", 0.3f, 0.8f));
    samples.push_back(padSample("frequency_shift_shader", 0.6f, 0.25f));
    samples.push_back(padSample("bitcrusher_shader", 0.3f, 0.7f));
    samples.push_back(padSample("disperser_shader", 0.55f, 0.2f));
    samples.push_back(padSample("flanger_shader", 0.4f, 0.8f));
    // The chorus sample alone overrides the default phase 0.3.
    samples.push_back(padSample("chorus_shader", 0.5f, 0.6f, 0.15f));
    samples.push_back(padSample("flutter_shader", 0.3f, 0.7f));

    samples.push_back(sample("menu_icon", 40, 40, [](auto& p) { setColour(p, "u_color_bg", background); }));
    samples.push_back(sample("preset_menu_slider", 20, 120,
                             [](auto& p)
                             {
                                 p.setUniform("u_value", 0.7f);
                                 setColour(p, "u_backgroundColor", background);
                                 setColour(p, "u_colorRail", grid);
                             }));
    // An empty std::function: these samples set no uniforms of their own.
    samples.push_back(sample("preset_left", 40, 40, {}));
    samples.push_back(sample("preset_right", 40, 40, {}));
    samples.push_back(sample("linkIconShader", 150, 40, {}));
    samples.push_back(sample("phase_icon", 40, 40, [](auto& p) { setColour(p, "u_color_bg", background); }));
    samples.push_back(sample("oversamplingBackground", 160, 30,
                             [](auto& p)
                             {
                                 p.setUniform("u_value", 0.6f);
                                 setColour(p, "u_color_bg", background);
                                 setColour(p, "u_color_bg_slider", grid);
                             }));
    samples.push_back(sample("gain_in_out", 40, 180,
                             [](auto& p)
                             {
                                 p.setUniform("u_value", 0.7f);
                                 p.setUniform("u_peakValueL", 0.6f);
                                 p.setUniform("u_peakValueR", 0.45f);
                                 p.setUniform("u_peakMeterMin", -24.0f);
                                 p.setUniform("u_peakMeterMax", 3.0f);
                                 setColour(p, "u_backgroundColor", background);
                                 setColour(p, "u_gridLineColor", grid);
                             }));
    samples.push_back(sample("strength_slider", 40, 120,
                             [](auto& p)
                             {
                                 p.setUniform("u_value", 0.65f);
                                 setColour(p, "u_backgroundColor", background);
                                 setColour(p, "u_gridLineColor", grid);
                             }));
    samples.push_back(sample("keytrack_button_shader", 60, 30, {}));
    return samples;
}
