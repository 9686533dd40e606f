#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// A mode's note value ("1/1" to "1/64"), drawn only as its text. With the pitch-shift limit on and a tempo source,
// note lengths under 50 ms at the current tempo are drawn in grey.
class SyncedTimeSliderComponent : public SliderComponent
{
public:
    explicit SyncedTimeSliderComponent(UIContext& context);
    ~SyncedTimeSliderComponent() override;

    void renderOpenGL() override;
    // Installs the host tempo (beats per minute) that the render thread asks for.
    void setTempoSource(std::function<float()> source);

    std::atomic<float> textSizeFactor{ 1.0f };
    std::atomic<bool> pitchShiftTimeLimit{ false };
    std::atomic<std::uint8_t> noteModifier{ 0 };
    std::atomic<float> shownValue{ 0.0f };

private:
    GuardedValue<std::function<float()>> tempoSource;
};

// "1/1", "1/2" ... "1/64" for 0 to 6, else empty.
std::string noteValueName(std::uint8_t noteValue);
