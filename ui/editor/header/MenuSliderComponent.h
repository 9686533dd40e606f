#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

// The menu's vertical scroll slider: 1 at the top (the first row), 0 at the bottom. Bound to no parameter.
class MenuSliderComponent : public SliderComponent
{
public:
    explicit MenuSliderComponent(UIContext& c);

    void setUniforms(juce::OpenGLShaderProgram& shader) override;

    GuardedValue<Color> backgroundColor{ Color(0.0f, 0.0f, 0.0f, 0.0f) };
    GuardedValue<Color> railColor{ Color(0.266f, 0.26f, 0.237f, 1.0f) };
};
