/*
 * Picks the colours of a mode panel's controls. The mode's own colour comes from its name. The
 * active colour, used by most parts, switches to the configured silenced colour while the
 * mute/solo table silences the mode. applyColours writes these colours into the controls' fields,
 * publishes each control's render state, and then reapplies the greying for the delay type.
 */
#include "ui/editor/mode/ModeComponent.h"

#include "ui/editor/MuteSoloTable.h"

Color modeColour(const std::string& name)
{
    if (name == "A")
        return Color::fromHexString("00aaff");
    if (name == "B")
        return Color::fromHexString("eded5e");
    if (name == "C")
        return Color::fromHexString("ff0055");
    // Any name other than A, B or C, including an empty one, falls back to this fixed colour.
    return { 0.0f, 0.667f, 1.0f, 1.0f };
}

void ModeComponent::applyColours(const UIModeConfig& config)
{
    const Color panel = Color::fromHexString("22252a");
    const Color inner = Color::fromHexString("17191d");
    const Color deepest = Color::fromHexString("0b0d0f");
    const Color grey = Color::fromHexString("62656a");
    const Color padBackground{ 0.043f, 0.051f, 0.059f, 1.0f };
    const Color gridLines{ 0.082f, 0.075f, 0.125f, 1.0f };

    ownColour = modeColour(modeName);
    // With no mute/solo table attached, the mode is never treated as silenced.
    const bool silenced = muteSoloTable != nullptr && isModeSilenced(*muteSoloTable, modeIndex);
    activeColour = silenced ? config.silencedColor : ownColour;

    for (auto* background : { &backgroundBandpass, &backgroundDelayType, &backgroundDelayCharacter })
        background->componentColor = panel;
    for (auto* background : { &backgroundBandpassLeft, &backgroundCharacterParameters, &backgroundTimeSelection })
        background->componentColor = inner;

    bandpass.componentColor = activeColour;
    bandpass.silencedColor = config.silencedColor;
    bandpass.backgroundColor = padBackground;
    bandpass.gridLineColor = gridLines;

    for (auto* button : { &soloButton, &muteButton })
    {
        // Solo and mute labels keep the mode's own colour even while the mode is silenced, unlike
        // the controls that take activeColour.
        button->labelColorOn = ownColour;
        button->labelColorOff = grey;
    }
    for (auto* box : { &slopeComboBox, &channelComboBox, &characterComboBox })
        box->setColours(activeColour, grey, inner);

    gainSlider.componentColor = activeColour;
    gainSlider.backgroundColor = inner;
    gainSlider.gridLineColor = gridLines;
    for (auto& slider : mixSliders)
    {
        slider->componentColor = activeColour;
        slider->backgroundColor = deepest;
        slider->gridLineColor = gridLines;
    }

    balanceSlider.componentColor = activeColour;
    balanceSlider.backgroundColor = inner;
    balanceSlider.railColor = inner;
    balanceSlider.tickColor = deepest;
    pingPongPanSlider.componentColor = activeColour;
    pingPongPanSlider.backgroundColor = inner;
    pingPongPanSlider.railColor = inner;
    pingPongPanSlider.tickColor = deepest;
    noneDelay.componentColor = grey;
    noneDelay.backgroundColor = inner;

    feedbackSlider.componentColor = activeColour;
    feedbackSlider.fillColor = inner;
    freeTimeSlider.componentColor = activeColour;
    syncedTimeSlider.componentColor = activeColour;
    for (auto* button : { &freeTimeButton, &straightButton, &dottedButton, &tripletButton })
    {
        button->labelColorOn = activeColour;
        button->labelColorOff = grey;
    }
    for (auto& p : pads)
    {
        p->componentColor = activeColour;
        p->backgroundColor = padBackground;
        p->gridLineColor = gridLines;
    }

    // Colours written to the fields only reach drawing once each control publishes its render
    // state.
    for (auto* control : controlsInRegistrationOrder())
        control->publishRenderState();
    // The loops above reset the feedback and time controls to activeColour, so this call greys
    // them again when the delay type is None.
    updateDelayTypeView();
}
