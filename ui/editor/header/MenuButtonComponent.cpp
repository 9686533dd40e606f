#include "ui/editor/header/MenuButtonComponent.h"

MenuButtonComponent::MenuButtonComponent(UIContext& context) : ButtonComponent(context)
{
    setShaderName("menu_icon");
}

void MenuButtonComponent::setUniforms(juce::OpenGLShaderProgram& program)
{
    const auto background = backgroundColor.get();
    const auto icon = labelColorOn.get();
    program.setUniform("u_color_bg", background.red, background.green, background.blue, background.alpha);
    program.setUniform("u_color", icon.red, icon.green, icon.blue, icon.alpha);
}
