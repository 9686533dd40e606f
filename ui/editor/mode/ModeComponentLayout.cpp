/*
 * Lays out a mode panel and keeps its parameter-dependent views in step. Controls are placed by
 * fractional bounds inside parent backgrounds, and each view that depends on a parameter is either
 * placed or collapsed to an empty rectangle. Edits of the delay type and of the time buttons each
 * run as one host gesture inside an EditorChangeScope. The update methods place relative to the
 * backgrounds' bounds, so they give a useful layout only after setBoundsFromConfig has run.
 */
#include "ui/editor/mode/ModeComponent.h"

#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/EditorChangeScope.h"
#include "ui/framework/UIContext.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns the config's offset and size factors into a rectangle of fractions of the parent.
juce::Rectangle<float> fractions(const ComponentBounds& b)
{
    return { b.offsetXFactor, b.offsetYFactor, b.widthFactor, b.heightFactor };
}
} // namespace

void ModeComponent::place(BaseComponent& control, const ComponentBounds& bounds, juce::Rectangle<int> parent)
{
    control.setRelativeBoundsInParent(fractions(bounds), parent);
}

void ModeComponent::setBoundsFromConfig(juce::Rectangle<int> panel)
{
    // The three top-level backgrounds are placed first because every later control is placed
    // inside bounds read back from one of them.
    place(backgroundBandpass, layout.backgroundBandpass, panel);
    place(backgroundDelayType, layout.backgroundDelayType, panel);
    place(backgroundDelayCharacter, layout.backgroundDelayCharacter, panel);

    const auto top = backgroundBandpass.getBounds();
    place(backgroundBandpassLeft, layout.backgroundBandpassLeft, top);
    place(bandpass, layout.bandpassComponent, top);
    place(soloButton, layout.soloButton, top);
    place(muteButton, layout.muteButton, top);
    place(slopeComboBox, layout.slopeComboBox, top);
    place(channelComboBox, layout.keytrackingMidiChannelComboBox, top);
    place(gainSlider, layout.gainSlider, top);

    const auto delay = backgroundDelayType.getBounds();
    place(feedbackSlider, layout.feedbackSlider, delay);
    place(backgroundTimeSelection, layout.backgroundTimeSelection, delay);
    place(freeTimeButton, layout.freeTimeButton, delay);
    place(straightButton, layout.straightButton, delay);
    place(dottedButton, layout.dottedButton, delay);
    place(tripletButton, layout.tripletButton, delay);

    // Nested twice: the character combo box sits inside the parameter background, which sits
    // inside the character background.
    place(backgroundCharacterParameters, layout.backgroundCharacterParameters, backgroundDelayCharacter.getBounds());
    place(characterComboBox, layout.characterComboBox, backgroundCharacterParameters.getBounds());

    // The time sliders, pan strips, mix sliders and pads are not placed above; these calls place
    // the one of each that the parameters select.
    updateTimeModeView();
    updateCharacterView();
    updateDelayTypeView();
}

void ModeComponent::updateTimeModeView()
{
    const auto* timeMode = findParameter(ModeParameterId::timeMode);
    const auto* modifier = findParameter(ModeParameterId::noteModifier);
    // A missing time-mode parameter counts as synced, and a missing note modifier counts as
    // straight.
    const bool synced = timeMode == nullptr || timeMode->getValue() < 0.5f;
    // The normalised modifier maps to 0, 1 or 2 by rounding twice its value: 0.5 gives 1 (triplet)
    // and 1.0 gives 2 (dotted).
    const int m = modifier != nullptr ? static_cast<int>(std::roundf(2.0f * modifier->getValue())) : 0;

    freeTimeButton.setToggleState(!synced);
    straightButton.setToggleState(synced && m == 0);
    tripletButton.setToggleState(synced && m == 1);
    dottedButton.setToggleState(synced && m == 2);
    syncedTimeSlider.noteModifier = static_cast<std::uint8_t>(std::clamp(m, 0, 2));

    auto& shown = synced ? static_cast<BaseComponent&>(syncedTimeSlider) : freeTimeSlider;
    auto& hidden = synced ? static_cast<BaseComponent&>(freeTimeSlider) : syncedTimeSlider;
    place(shown, layout.timeSlider, backgroundDelayType.getBounds());
    // The unused time slider is collapsed to an empty rectangle rather than removed.
    hidden.setBounds(0, 0, 0, 0);
}

void ModeComponent::updateDelayTypeView()
{
    const auto* type = findParameter(ModeParameterId::delayType);
    // The delay type is decoded from round(2 * v) as 0 Simple, 1 PingPong or 2 None; any other
    // value falls through to the balance strip.
    const int t = type != nullptr ? static_cast<int>(std::roundf(2.0f * type->getValue())) : 0;

    balanceSlider.setBounds(0, 0, 0, 0);
    pingPongPanSlider.setBounds(0, 0, 0, 0);
    noneDelay.setBounds(0, 0, 0, 0);
    BaseComponent& strip = t == 1   ? static_cast<BaseComponent&>(pingPongPanSlider)
                           : t == 2 ? static_cast<BaseComponent&>(noneDelay)
                                    : balanceSlider;
    place(strip, layout.panStrip, backgroundDelayType.getBounds());

    // With no delay line, the feedback slider, both time sliders and the lit labels of the time
    // buttons turn grey.
    const Color c = t == 2 ? Color::fromHexString("62656a") : activeColour;
    for (BaseComponent* control :
         std::initializer_list<BaseComponent*>{ &feedbackSlider, &freeTimeSlider, &syncedTimeSlider })
    {
        control->componentColor = c;
        control->publishRenderState();
    }
    for (auto* button : { &freeTimeButton, &straightButton, &dottedButton, &tripletButton })
        button->labelColorOn = c;
}

void ModeComponent::updateCharacterView()
{
    const auto* character = findParameter(ModeParameterId::character);
    if (character == nullptr)
        return;
    const int last = static_cast<int>(numCharacters) - 1;
    // The mix slider index is round(last * v) clamped to 0..last; for example, with last = 4 a
    // normalised 0.5 gives index 2.
    const int k = std::clamp(static_cast<int>(std::roundf(static_cast<float>(last) * character->getValue())), 0, last);
    const auto area = backgroundDelayCharacter.getBounds();
    for (int i = 0; i < static_cast<int>(numCharacters); ++i)
    {
        if (i == k)
            place(*mixSliders[static_cast<size_t>(i)], layout.characterMixSlider, area);
        else
            mixSliders[static_cast<size_t>(i)]->setBounds(0, 0, 0, 0);
    }
    for (auto& p : pads)
        p->setBounds(0, 0, 0, 0);
    // The pad index comes from the parameter's denormalised value instead, and a value outside
    // 0..last leaves every pad collapsed.
    const int p = static_cast<int>(character->convertFrom0to1(character->getValue()));
    if (p >= 0 && p <= last)
        place(pad(p), layout.characterPad, area);
}

void ModeComponent::updatePitchShiftTimeLimit()
{
    const auto* character = findParameter(ModeParameterId::character);
    if (character == nullptr)
        return;
    const int last = static_cast<int>(numCharacters) - 1;
    const int k = std::clamp(static_cast<int>(std::roundf(static_cast<float>(last) * character->getValue())), 0, last);
    // Both time sliders take the greysShortDelays flag of the selected character.
    const bool greys = characterTable()[static_cast<std::size_t>(k)].greysShortDelays;
    freeTimeSlider.pitchShiftTimeLimit = greys;
    syncedTimeSlider.pitchShiftTimeLimit = greys;
}

void ModeComponent::cycleDelayType()
{
    auto* type = findParameter(ModeParameterId::delayType);
    if (type == nullptr)
        return;
    const float v = type->getValue();
    const EditorChangeScope editorChange;
    type->beginChangeGesture();
    // Steps to the next type and wraps: v = 1.0 (None) gives fmod(2 + 1, 3) = 0, back to Simple,
    // while v = 0.5 gives 2, which is None.
    const float next = std::fmod(std::roundf(2.0f * v) + 1.0f, 3.0f);
    type->setValueNotifyingHost(next * 0.5f);
    type->endChangeGesture();
}

void ModeComponent::selectTimeButton(int noteModifier)
{
    const auto set = [this](ModeParameterId which, float normalised)
    {
        auto* parameter = findParameter(which);
        if (parameter == nullptr)
            return;
        const EditorChangeScope editorChange;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(normalised);
        parameter->endChangeGesture();
    };
    // A negative value means free time and sets only the time mode, so the stored note modifier is
    // kept; a note button sets the modifier first and then switches to synced.
    if (noteModifier < 0)
    {
        set(ModeParameterId::timeMode, 1.0f);
    }
    else
    {
        set(ModeParameterId::noteModifier, noteModifier == 0 ? 0.0f : noteModifier == 1 ? 0.5f : 1.0f);
        set(ModeParameterId::timeMode, 0.0f);
    }
    // Whatever the click toggled, the buttons follow the parameters (also when nothing changed).
    updateTimeModeView();
}
