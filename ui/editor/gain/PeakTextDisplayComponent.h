#pragma once

#include "ui/framework/BaseComponent.h"

#include <atomic>
#include <string>

class LevelMeter;

// The numeric read-out of a gain strip: the louder channel's held peak in dB, fading in from -36 dB and fully
// opaque from -24 dB. It draws only its text.
class PeakTextDisplayComponent : public BaseComponent
{
public:
    explicit PeakTextDisplayComponent(UIContext& context);

    void setTooltip(const std::string& text);
    void renderOpenGL() override;

    // The read-out's level in dB for a held peak level (linear); -60 for silence.
    static float levelDb(float level);
    // The text's opacity at this level; 0 means nothing is drawn.
    static float opacity(float db, float thresholdDb, float fullOpacityDb);
    // The text's band: 0.6 s high, 0.65 s below the top, s the text size for the parent's width.
    static juce::Rectangle<int> textBounds(juce::Rectangle<int> bounds, int parentWidth);

    std::atomic<const LevelMeter*> meterLeft{ nullptr };
    std::atomic<const LevelMeter*> meterRight{ nullptr };
    std::atomic<float> fullOpacityDb{ -24.0f };
    std::atomic<float> thresholdDb{ -36.0f };
    std::atomic<float> textScale{ 1.0f };
};
