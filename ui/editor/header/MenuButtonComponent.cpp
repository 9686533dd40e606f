/*
 * Feeds the menu icon shader two colours: the button's background colour as u_color_bg and the
 * on-state label colour as u_color. The off colour is not used.
 */
#include "ui/editor/header/MenuButtonComponent.h"

MenuButtonComponent::MenuButtonComponent(UIContext& c) : ButtonComponent(c)
{
    setShaderName("menu_icon");
}

void MenuButtonComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    const auto background = backgroundColor.get();
    const auto icon = labelColorOn.get();
    shader.setUniform("u_color_bg", background.red, background.green, background.blue, background.alpha);
    shader.setUniform("u_color", icon.red, icon.green, icon.blue, icon.alpha);
}
