#pragma once

#include "ui/framework/SliderComponent.h"

#include <atomic>
#include <string>

// A mode's delay time in milliseconds, drawn only as its text ("375ms", "7.3ms"). With the pitch-shift limit on,
// times below 50 ms show as 50 ms in grey, the shortest time that character plays.
class FreeTimeSliderComponent : public SliderComponent
{
public:
    explicit FreeTimeSliderComponent(UIContext& context);

    void onMouseWheel(const MouseEventInfo& event) override;
    void renderOpenGL() override;

    // One decimal up to 10, none above, then "ms".
    static std::string valueText(float milliseconds);
    // The time the slider shows: at least 50 ms under the pitch-shift limit.
    static float shownTime(float milliseconds, bool pitchShiftLimit);

    std::atomic<float> textSizeFactor{ 1.0f };
    std::atomic<bool> pitchShiftTimeLimit{ false };
    std::atomic<float> shownValue{ 0.0f };
};
