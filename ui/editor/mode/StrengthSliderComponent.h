#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

// The vertical fader of the mode panels (mode gain, character mix): a slider that sends its value and two colours
// to its program ("strength_slider", set by the owner).
class StrengthSliderComponent : public SliderComponent
{
public:
    explicit StrengthSliderComponent(UIContext& context);

    void setUniforms(juce::OpenGLShaderProgram& program) override;

    GuardedValue<Color> backgroundColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    GuardedValue<Color> gridLineColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
};
