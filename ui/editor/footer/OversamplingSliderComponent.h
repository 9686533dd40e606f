#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

#include <memory>
#include <string>

// The footer's horizontal bar slider of the oversampling factor: the factor x1, x2, x4 or x8 is written over a bar that
// grows in steps of a third.
class OversamplingSliderComponent : public SliderComponent
{
public:
    explicit OversamplingSliderComponent(UIContext& context);

    void resized() override;
    void setUniforms(juce::OpenGLShaderProgram& shader) override;
    void renderOpenGL() override;

    std::unique_ptr<TooltipInfo> hoverTooltip();
    std::unique_ptr<TooltipInfo> valueTooltip(float value);

    // The bar's filled fraction for the value the text shows, a whole step of 0..maximum.
    static float barValue(float shownValue, float maximum);

    GuardedValue<Color> backgroundColour{ Color(0.0f, 0.0f, 0.0f, 1.0f) };
    GuardedValue<Color> barColour{ Color(0.5f, 0.5f, 0.5f, 1.0f) };
    GuardedValue<Color> textColour{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
};

// "x" and 2 to the power of the value's integer part: x1, x2, x4, x8 for 0, 1, 2, 3.
std::string oversamplingFactorText(float value);
