/*
 * Builds and lays out the keytracking row: the on/off button, the note-offset number, the
 * pitch-bend down and up numbers, and a colon between the two pitch-bend numbers. addComponents
 * binds each control to its parameter and registers it with the top level, then syncs the enabled
 * look. From then on the button's value drives the other four: onKeytrackingChanged enables or
 * disables the numbers and recolours the colon, using the colours last stored by applyColours.
 * resized places the controls from one layout computation, and setBoundsEmpty collapses all five.
 */
#include "ui/editor/keytracking/KeytrackingGroup.h"

#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/GlobalParameterTable.h"
#include "ui/framework/TopLevelComponentInterface.h"

KeytrackingGroup::KeytrackingGroup(TopLevelComponentInterface& top, const ExplanationConfig& explanations)
    : topLevel(top), keytrackingExplanations(explanations), keytrackingButton(top.getUIContext()),
      noteOffset(top.getUIContext()), pitchBendDown(top.getUIContext()),
      colon(top.getUIContext(), BaseComponent::VertexFunction{}), pitchBendUp(top.getUIContext())
{
}

void KeytrackingGroup::addComponents()
{
    auto& apvts = topLevel.getUIContext().apvts;

    keytrackingButton.setName("buttonKeytracking");
    keytrackingButton.connectToApvtsParameter(apvts, parameterId(KeytrackingParameterId::enabled));
    keytrackingButton.setExplanation(keytrackingExplanations.keytrackingButton);
    // Every state change of the button re-enables or disables the three numbers and recolours the
    // colon.
    keytrackingButton.onStateChange = [this] { onKeytrackingChanged(); };
    topLevel.addComponent(keytrackingButton);
    // The label serves only as the tooltip's text, since the button draws none.
    keytrackingButton.setLabel("Keytracking");

    noteOffset.setName("sliderNoteOffset");
    noteOffset.connectToApvtsParameter(apvts, parameterId(KeytrackingParameterId::noteOffset));
    noteOffset.setLabel("KT Note Offset");
    // A double-click resets the note offset to 0 and each pitch-bend number to 12.
    noteOffset.doubleClickValue = 0.0f;
    noteOffset.setExplanation(keytrackingExplanations.keytrackingNoteOffset);
    noteOffset.setTooltipPlacement(0, 3.0f, 1.0f, 0.0f, 0.0f);
    noteOffset.showPlusSign = true;
    noteOffset.justification = 36;
    topLevel.addComponent(noteOffset);

    pitchBendDown.setName("sliderPitchBendDown");
    pitchBendDown.connectToApvtsParameter(apvts, parameterId(KeytrackingParameterId::pitchBendDown));
    pitchBendDown.setLabel("Pitchbend Down");
    pitchBendDown.setExplanation(keytrackingExplanations.keytrackingPitchBendDown);
    pitchBendDown.setTooltipPlacement(0, 5.0f, 1.0f, 0.0f, 0.0f);
    pitchBendDown.showMinusSign = true;
    pitchBendDown.justification = 2;
    topLevel.addComponent(pitchBendDown);
    pitchBendDown.doubleClickValue = 12.0f;

    colon.setName("textColonSeparator");
    colon.setFontName("OpenSansSemiBold");
    colon.setHorizontalAlignment(1);
    colon.setVerticalAlignment(1);
    colon.setText(L":");
    topLevel.addComponent(colon);

    pitchBendUp.setName("sliderPitchBendUp");
    pitchBendUp.connectToApvtsParameter(apvts, parameterId(KeytrackingParameterId::pitchBendUp));
    pitchBendUp.setLabel("Pitchbend Up");
    pitchBendUp.setExplanation(keytrackingExplanations.keytrackingPitchBendUp);
    pitchBendUp.setTooltipPlacement(0, 5.0f, 1.0f, 0.0f, 0.0f);
    pitchBendUp.justification = 1;
    topLevel.addComponent(pitchBendUp);
    pitchBendUp.doubleClickValue = 12.0f;

    // The numbers look enabled or disabled as keytracking stands from the first frame on.
    onKeytrackingChanged();
}

void KeytrackingGroup::onKeytrackingChanged()
{
    keytrackingButton.updateStateColour();
    const bool on = keytrackingButton.currentValue >= 0.5f;
    // Only the three numbers are toggled; the button is not in this list, and its enabled state is
    // left as it is.
    for (auto* number : { &noteOffset, &pitchBendDown, &pitchBendUp })
    {
        number->enabled = on;
        number->repaint();
    }
    colourColon();
    topLevel.repaint();
}

void KeytrackingGroup::colourColon()
{
    // Reads enabledColour and disabledColour as applyColours last stored them.
    const Color colour = keytrackingButton.currentValue >= 0.5f ? enabledColour : disabledColour;
    colon.componentColor = colour;
    // Both the component colour and the text colour are set, then the render state is republished
    // so the drawing sees the change.
    colon.setColor(colour);
    colon.publishRenderState();
}

void KeytrackingGroup::applyColours(const KeytrackingColors& colours)
{
    keytrackingButton.labelColorOn = colours.buttonKeytracking;
    keytrackingButton.labelColorOff = colours.buttonDisabled;
    // Recolours the icon at once with the new on and off colours instead of waiting for the next
    // state change.
    keytrackingButton.updateStateColour();
    for (auto* number : { &noteOffset, &pitchBendDown, &pitchBendUp })
    {
        // The numbers get a transparent fill and background; only their enabled and disabled
        // colours carry the theme.
        number->componentColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
        number->backgroundColour = Color(0.0f, 0.0f, 0.0f, 0.0f);
        number->enabledColour = colours.buttonKeytracking;
        number->disabledColour = colours.buttonDisabled;
        number->publishRenderState();
    }
    // Stored before colourColon runs, because colourColon reads them.
    enabledColour = colours.buttonKeytracking;
    disabledColour = colours.buttonDisabled;
    colourColon();
}

// All x positions are fractions of the group's width, offset by offsetXFactor. For a 1000×600
// window, offset 0.5 and width factor 0.4, the button is at 500 (width 120), the note offset at
// 608 (width 100), pitch-bend down at 700 (width 72) and pitch-bend up at 788 (width 68). The note
// offset therefore starts inside the button's 30 %.
std::array<juce::Rectangle<int>, 5> KeytrackingGroup::layout(juce::Rectangle<int> window, const ComponentBounds& g)
{
    const float w = static_cast<float>(window.getWidth());
    const float h = static_cast<float>(window.getHeight());
    const float ox = g.offsetXFactor, wf = g.widthFactor;
    const int y = static_cast<int>(h * g.offsetYFactor);
    const int height = static_cast<int>(h * g.heightFactor);
    const juce::Rectangle<int> button{ static_cast<int>(w * ox), y, static_cast<int>(w * (wf * 0.3f)), height };
    const juce::Rectangle<int> note{ static_cast<int>((wf * 0.3f * 0.9f + ox) * w), y, static_cast<int>(wf * 0.25f * w),
                                     height };
    const juce::Rectangle<int> down{ static_cast<int>((wf * 0.5f + ox) * w), y, static_cast<int>(wf * 0.18f * w),
                                     height };
    const juce::Rectangle<int> up{ static_cast<int>((wf * 0.72f + ox) * w), y, static_cast<int>(wf * 0.17f * w),
                                   height };
    const juce::Rectangle<int> separator{ down.getRight(), down.getY(), up.getX() - down.getRight(), down.getHeight() };
    return { button, note, down, up, separator };
}

void KeytrackingGroup::resized(juce::Rectangle<int> window, const KeytrackingConfig& section)
{
    const auto rectangles = layout(window, section.keytrackingGroup);
    // Each control's rectangle is shrunk by its insets: the first two move the origin, the last
    // two are taken off the width and height. Insets {2,3,4,5} on a 100×30 box at (10,10) give
    // 96×25 at (12,13).
    const std::array<BaseComponent*, 4> insetControls{ &keytrackingButton, &noteOffset, &pitchBendDown, &pitchBendUp };
    for (size_t i = 0; i < insetControls.size(); ++i)
    {
        const auto& r = rectangles[i];
        const auto& in = insetControls[i]->insets;
        insetControls[i]->setBounds(r.getX() + in[0], r.getY() + in[1], r.getWidth() - in[2], r.getHeight() - in[3]);
    }
    // The colon fills the gap between the two pitch-bend numbers as they were placed.
    colon.setBounds(pitchBendDown.getRight(), pitchBendDown.getY(), pitchBendUp.getX() - pitchBendDown.getRight(),
                    pitchBendDown.getHeight());
}

void KeytrackingGroup::setBoundsEmpty()
{
    // Zero bounds on all five controls, the colon included, take the row out of the layout without
    // unregistering anything.
    for (BaseComponent* control :
         std::initializer_list<BaseComponent*>{ &keytrackingButton, &noteOffset, &pitchBendDown, &pitchBendUp, &colon })
        control->setBounds(0, 0, 0, 0);
}
