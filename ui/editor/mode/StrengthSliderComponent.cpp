/*
 * Uses drag mode 1 and sends the slider's normalised value together with a background colour and a
 * grid-line colour to its program.
 */
#include "ui/editor/mode/StrengthSliderComponent.h"

StrengthSliderComponent::StrengthSliderComponent(UIContext& c) : SliderComponent(c)
{
    dragMode = 1;
}

void StrengthSliderComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    shader.setUniform("u_value", normalisedValue.load());
    const Color b = backgroundColor;
    const Color g = gridLineColor;
    shader.setUniform("u_backgroundColor", b.red, b.green, b.blue, b.alpha);
    shader.setUniform("u_gridLineColor", g.red, g.green, g.blue, g.alpha);
}
