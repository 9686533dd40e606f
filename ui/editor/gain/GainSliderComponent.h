#pragma once

#include "ui/framework/GuardedValue.h"
#include "ui/framework/SliderComponent.h"

#include <atomic>
#include <string>

class LevelMeter;

// A vertical gain fader ("gain_in_out") with the left and right level meters of one side of the processor built
// in, and the bound parameter's name as a label along its bottom edge.
class GainSliderComponent : public SliderComponent
{
public:
    explicit GainSliderComponent(UIContext& context);

    void resized() override;
    // The hover tooltip with this text, and the value tooltip (the gain in dB with one decimal).
    void setTooltip(const std::string& text);
    void setUniforms(juce::OpenGLShaderProgram& program) override;
    void renderOpenGL() override;

    // A meter's level (linear) as a fraction of the scale minDb..maxDb; -1 without a meter.
    static float meterValue(const LevelMeter* meter, float minDb, float maxDb);
    static float levelToScale(float level, float minDb, float maxDb);
    // The label's text size for a parent of this width: 3.3 % of it, 17 to 50 pixels.
    static float labelSize(int parentWidth);
    // The label's band at the bottom of the fader.
    static juce::Rectangle<int> labelBounds(juce::Rectangle<int> bounds, int parentWidth);

    GuardedValue<Color> backgroundColor{ Color(0.035f, 0.027f, 0.035f, 1.0f) };
    GuardedValue<Color> gridLineColor{ Color(0.4f, 0.4f, 0.4f, 1.0f) };
    std::atomic<const LevelMeter*> meterLeft{ nullptr };
    std::atomic<const LevelMeter*> meterRight{ nullptr };
    const float peakMeterMin = -24.0f;
    const float peakMeterMax = 3.0f;
};
