#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

#include <atomic>
#include <memory>
#include <string>

// An integer parameter shown as a number that is dragged up and down like a slider. Only the text is drawn, in
// the enabled or the disabled colour; the number keeps responding to the mouse either way.
class NumberSliderComponent : public SliderComponent
{
public:
    explicit NumberSliderComponent(UIContext& context);

    void resized() override;
    void renderOpenGL() override;

    // The current value's text. Any thread.
    std::string valueText() const;
    // The value rounded to a whole number; positive values get a leading "+" with the plus sign, then a
    // leading "-" with the minus sign.
    static std::string valueTextFor(float value, bool plusSign, bool minusSign);

    std::unique_ptr<TooltipInfo> hoverTooltip();
    std::unique_ptr<TooltipInfo> valueTooltip(float value);

    GuardedValue<Color> backgroundColour{ Color(0.0f, 0.0f, 0.0f, 1.0f) };
    GuardedValue<Color> enabledColour{ Color(1.0f, 1.0f, 1.0f, 1.0f) };
    GuardedValue<Color> disabledColour{ Color(0.2f, 0.2f, 0.2f, 1.0f) };
    std::atomic<float> textScale{ 1.0f };
    std::atomic<bool> showPlusSign{ false };
    std::atomic<bool> enabled{ true };
    std::atomic<bool> showMinusSign{ false };
    std::atomic<int> justification{ 36 }; // juce::Justification flags: 1 left, 2 right, anything else centred
};
