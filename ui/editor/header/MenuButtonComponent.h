#pragma once

#include "ui/framework/ButtonComponent.h"

// The header's menu button: a three-line icon drawn by "menu_icon" over the icon background, in the label colour
// for the value 1. It draws no text.
class MenuButtonComponent : public ButtonComponent
{
public:
    explicit MenuButtonComponent(UIContext& c);

    void setUniforms(juce::OpenGLShaderProgram& shader) override;
};
