#pragma once

#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/UIConfig.h"
#include "ui/editor/keytracking/KeytrackingButtonComponent.h"
#include "ui/editor/keytracking/NumberSliderComponent.h"
#include "ui/framework/text/TextComponent.h"

#include <array>

class TopLevelComponentInterface;

// The keytracking strip: the on/off button, the note offset, and the pitch-bend ranges down and up with a colon
// between them. While keytracking is off the numbers and the colon are drawn in the disabled colour.
class KeytrackingGroup
{
public:
    KeytrackingGroup(TopLevelComponentInterface& topLevel, const ExplanationConfig& explanations);

    // Sets up, binds and registers the controls, then applies the state of "Keytracking". Once, message thread.
    void addComponents();
    // Lays the five controls out in the editor window (origin (0, 0)) from the section's "keytrackingGroup".
    void resized(juce::Rectangle<int> window, const KeytrackingConfig& section);
    // Gives the five controls empty bounds (while the menu is open).
    void setBoundsEmpty();
    // The colours of a configuration's keytracking section.
    void applyColours(const KeytrackingColors& colours);
    // The button's state hook: the button's colour, the numbers' enabled look and the colon's colour follow
    // "Keytracking". Message thread.
    void onKeytrackingChanged();

    // The five rectangles (button, note offset, pitch-bend down, pitch-bend up, colon) for a window of this size,
    // without the controls' insets.
    static std::array<juce::Rectangle<int>, 5> layout(juce::Rectangle<int> window, const ComponentBounds& group);

    KeytrackingButtonComponent& getButton() { return keytrackingButton; }
    NumberSliderComponent& getNoteOffset() { return noteOffset; }
    NumberSliderComponent& getPitchBendDown() { return pitchBendDown; }
    NumberSliderComponent& getPitchBendUp() { return pitchBendUp; }
    TextComponent& getColon() { return colon; }

    Color enabledColour;
    Color disabledColour;

private:
    void colourColon();

    TopLevelComponentInterface& topLevel;
    const ExplanationConfig& keytrackingExplanations;
    KeytrackingButtonComponent keytrackingButton;
    NumberSliderComponent noteOffset;
    NumberSliderComponent pitchBendDown;
    TextComponent colon;
    NumberSliderComponent pitchBendUp;
};
