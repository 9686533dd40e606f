#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

#include <functional>
#include <string>

// The pan strip of the simple delay: a horizontal slider over the mode's balance (-1..1). A right-button press runs
// the owner's action (the mode panel steps the delay type) and never moves the balance.
class BalanceSliderComponent : public SliderComponent
{
public:
    explicit BalanceSliderComponent(UIContext& context);
    ~BalanceSliderComponent() override;

    void onMouseDown(const MouseEventInfo& event) override;
    void onMouseUp(const MouseEventInfo& event) override;
    void onMouseDrag(const MouseEventInfo& event) override;
    void setUniforms(juce::OpenGLShaderProgram& program) override;

    GuardedValue<Color> backgroundColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    GuardedValue<Color> railColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    GuardedValue<Color> tickColor{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    std::function<void()> rightClickAction;

private:
    bool leftPress = false;
};

// "C" within 0.005 of the centre, else "L" or "R" and the whole percent: "L50" for -0.5, "R100" for 1.
std::string formatPanValue(float value);
