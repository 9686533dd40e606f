#pragma once

#include "ui/framework/GuardedValue.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "ui/framework/SliderComponent.h"

#include <atomic>
#include <memory>
#include <string>

// The footer's horizontal bar slider of the global mix ("oversamplingBackground"): the bar fills in proportion to the mix,
// and the parameter's name and the percentage are written over it.
class MixSliderComponent : public SliderComponent
{
public:
    explicit MixSliderComponent(UIContext& context);

    void resized() override;
    void setUniforms(juce::OpenGLShaderProgram& shader) override;
    void renderOpenGL() override;

    std::unique_ptr<TooltipInfo> hoverTooltip();
    std::unique_ptr<TooltipInfo> valueTooltip(float value);

    // "MIX  50%" for the label "MIX" and the value 0.5.
    static std::string mixText(const std::string& label, float value);
    static std::string percentText(float value);

    GuardedValue<Color> backgroundColour{ Color(0.0f, 0.0f, 0.0f, 1.0f) };
    GuardedValue<Color> barColour{ Color(0.5f, 0.5f, 0.5f, 1.0f) };
    GuardedValue<Color> textColour{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    std::atomic<float> textScale{ 1.0f };
    std::string tooltipText = parameterId(GlobalParameterId::mix);
};
