#pragma once

#include "ui/editor/keytracking/NumberSliderComponent.h"
#include "ui/framework/ButtonComponent.h"
#include "ui/framework/text/TextComponent.h"

class TopLevelComponentInterface;
struct ExplanationConfig;
struct KeytrackingConfig;

class KeytrackingGroup
{
public:
    KeytrackingGroup(TopLevelComponentInterface& topLevel, const ExplanationConfig& explanations);

    void addComponents();
    void resized(juce::Rectangle<int> window, const KeytrackingConfig& config);
    void setBoundsEmpty();
    void onKeytrackingChanged();

    TopLevelComponentInterface& topLevel;
    ButtonComponent keytrackingButton;
    NumberSliderComponent noteOffsetSlider;
    NumberSliderComponent pitchBendDownSlider;
    TextComponent colon;
    NumberSliderComponent pitchBendUpSlider;
    Color enabledColour;
    Color disabledColour;
};
