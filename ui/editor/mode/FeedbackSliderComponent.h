#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

#include <atomic>

// A mode's feedback: a flat rectangle in the fill colour with the value in whole percent as text on top.
class FeedbackSliderComponent : public SliderComponent
{
public:
    explicit FeedbackSliderComponent(UIContext& context);

    void setUniforms(juce::OpenGLShaderProgram& program) override;
    void renderOpenGL() override;

    // "40%" for 0.4: what the slider shows.
    static std::string valueText(float value);

    GuardedValue<Color> fillColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    std::atomic<float> textSizeFactor{ 1.0f };
    // The value as the render thread draws it.
    std::atomic<float> shownValue{ 0.0f };
};
