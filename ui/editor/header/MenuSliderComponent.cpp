/*
 * Sets up the menu's scroll slider and hands its shader the value, the thumb colour, the
 * background colour and the rail colour.
 */
#include "ui/editor/header/MenuSliderComponent.h"

MenuSliderComponent::MenuSliderComponent(UIContext& c) : SliderComponent(c)
{
    setName("slider_presets");
    setShaderName("preset_menu_slider");
    dragMode = 1;
    // Starting at 1 makes menuScrollOffset 0, so the list shows its first row.
    setValue(1.0f);
    componentColor = Color(1.0f, 1.0f, 0.0f, 1.0f);
}

void MenuSliderComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    // The thumb colour comes from the published draw state, while the background and rail colours
    // are copied out of their GuardedValues.
    const auto& thumb = drawState().color;
    const auto background = backgroundColor.get();
    const auto rail = railColor.get();
    shader.setUniform("u_value", normalisedValue.load());
    shader.setUniform("u_color", thumb.red, thumb.green, thumb.blue, thumb.alpha);
    shader.setUniform("u_backgroundColor", background.red, background.green, background.blue, background.alpha);
    shader.setUniform("u_colorRail", rail.red, rail.green, rail.blue, rail.alpha);
}
