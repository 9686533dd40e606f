/*
 * Declares a group of five controls held by value: a keytracking button, a note-offset number
 * slider, pitch-bend down and up sliders, and a colon text declared between those two. Getters
 * hand out references to each control, and the enabled and disabled colours are public fields. The
 * group keeps a reference to the top-level interface it is given at construction.
 */
#pragma once

#include "ui/editor/keytracking/NumberSliderComponent.h"
#include "ui/framework/ButtonComponent.h"
#include "ui/framework/text/TextComponent.h"

class TopLevelComponentInterface;
struct ExplanationConfig;
struct KeytrackingColors;
struct KeytrackingConfig;

class KeytrackingGroup
{
public:
    KeytrackingGroup(TopLevelComponentInterface& topLevel, const ExplanationConfig& explanations);

    void addComponents();
    void resized(juce::Rectangle<int> window, const KeytrackingConfig& config);
    void setBoundsEmpty();
    void applyColours(const KeytrackingColors& colours);
    void onKeytrackingChanged();

    ButtonComponent& getButton() { return keytrackingButton; }
    NumberSliderComponent& getNoteOffset() { return noteOffsetSlider; }
    NumberSliderComponent& getPitchBendDown() { return pitchBendDownSlider; }
    NumberSliderComponent& getPitchBendUp() { return pitchBendUpSlider; }
    TextComponent& getColon() { return colon; }

    Color enabledColour;
    Color disabledColour;

private:
    /* Held by reference, so the top-level object must outlive the group. */
    TopLevelComponentInterface& topLevel;
    ButtonComponent keytrackingButton;
    NumberSliderComponent noteOffsetSlider;
    NumberSliderComponent pitchBendDownSlider;
    TextComponent colon;
    NumberSliderComponent pitchBendUpSlider;
};
