#include "ui/editor/keytracking/KeytrackingGroup.h"

#include "processor/settings/UIConfig.h"
#include "ui/framework/TopLevelComponentInterface.h"

KeytrackingGroup::KeytrackingGroup(TopLevelComponentInterface& owner, const ExplanationConfig&)
    : topLevel(owner), keytrackingButton(owner.getUIContext()), noteOffsetSlider(owner.getUIContext()),
      pitchBendDownSlider(owner.getUIContext()), colon(owner.getUIContext(), {}),
      pitchBendUpSlider(owner.getUIContext())
{
}

void KeytrackingGroup::addComponents()
{
    auto& apvts = topLevel.getUIContext().apvts;
    keytrackingButton.setName("buttonKeytracking");
    keytrackingButton.connectToApvtsParameter(apvts, "Keytracking");
    keytrackingButton.onStateChange = [this] { onKeytrackingChanged(); };
    topLevel.addComponent(keytrackingButton);
    noteOffsetSlider.setName("sliderNoteOffset");
    noteOffsetSlider.connectToApvtsParameter(apvts, "KeytrackingNoteOffset");
    topLevel.addComponent(noteOffsetSlider);
    pitchBendDownSlider.setName("sliderPitchBendDown");
    pitchBendDownSlider.connectToApvtsParameter(apvts, "KeytrackingPitchBendDown");
    topLevel.addComponent(pitchBendDownSlider);
    colon.setName("textColonSeparator");
    topLevel.addComponent(colon);
    pitchBendUpSlider.setName("sliderPitchBendUp");
    pitchBendUpSlider.connectToApvtsParameter(apvts, "KeytrackingPitchBendUp");
    topLevel.addComponent(pitchBendUpSlider);
}

void KeytrackingGroup::resized(juce::Rectangle<int> window, const KeytrackingConfig& config)
{
    const auto& r = config.keytrackingGroup;
    keytrackingButton.setRelativeBounds({r.offsetXFactor, r.offsetYFactor, r.widthFactor * 0.25f, r.heightFactor},
                                        window);
}

void KeytrackingGroup::setBoundsEmpty()
{
    for (juce::Component* c : std::initializer_list<juce::Component*> {&keytrackingButton, &noteOffsetSlider,
                                                                        &pitchBendDownSlider, &colon,
                                                                        &pitchBendUpSlider})
        c->setBounds(0, 0, 0, 0);
}

void KeytrackingGroup::applyColours(const KeytrackingColors& colours)
{
    enabledColour = colours.buttonKeytracking;
    disabledColour = colours.buttonDisabled;
    keytrackingButton.labelColorOn = colours.buttonKeytracking;
    keytrackingButton.labelColorOff = colours.buttonDisabled;
    onKeytrackingChanged();
}

void KeytrackingGroup::onKeytrackingChanged()
{
    const bool on = keytrackingButton.currentValue >= 0.5f;
    for (auto* number : {&noteOffsetSlider, &pitchBendDownSlider, &pitchBendUpSlider})
        number->enabled = on;
    colon.componentColor = on ? enabledColour : disabledColour;
    topLevel.repaint();
}
