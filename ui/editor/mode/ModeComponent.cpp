/*
 * Builds and wires one mode's panel. It owns the panel backgrounds, the character pads and mix
 * sliders, the band-pass editor, solo and mute, the slope, channel and character boxes, gain, the
 * time buttons and sliders, feedback and the pan strips. Each control is registered with the
 * top-level component under a name prefixed by the mode name. setModeName must come before
 * addComponents, because every parameter ID is built from modeName and the binding calls throw for
 * an unknown ID. Registration order decides stacking, so the boxes whose lists open over other
 * controls are registered last. Deferred attachments on time mode, note modifier, character and
 * delay type refresh the views that depend on them.
 */
#include "ui/editor/mode/ModeComponent.h"

#include "dsp/BandpassFilter.h"
#include "dsp/ModeDelayProcessor.h"
#include "processor/ProductTexts.h"
#include "processor/parameters/APVTSInterface.h"
#include "ui/framework/RequiredParameter.h"
#include "ui/editor/display/DisplayComponent.h"
#include "ui/framework/TopLevelComponentInterface.h"
#include "ui/framework/UIContext.h"
#include "ui/framework/basics/NumberText.h"
#include "ui/framework/text/ControlLabel.h"

#include <algorithm>

using namespace juce::gl;
using P = ModeParameterId;

std::string characterMixName(int character)
{
    // An index outside the character table gives an empty suffix.
    if (character < 0 || static_cast<std::size_t>(character) >= numCharacters)
        return {};
    return modeParameterInfo(characterTable()[static_cast<std::size_t>(character)].mix).suffix;
}

ModeComponent::ModeComponent(TopLevelComponentInterface& top, const UIModeConfig& layoutIn,
                             const ModeConfig& modeConfigIn, const ExplanationConfig& explanationConfig,
                             const ModeDelayProcessor& voiceIn)
    : topLevel(top), layout(layoutIn), modeConfig(modeConfigIn), explanations(explanationConfig.mode),
      backgroundBandpass(top.getUIContext()), backgroundBandpassLeft(top.getUIContext()),
      backgroundDelayType(top.getUIContext()), backgroundDelayCharacter(top.getUIContext()),
      bandpass(top.getUIContext()), soloButton(top.getUIContext()), muteButton(top.getUIContext()),
      slopeComboBox(top.getUIContext()), channelComboBox(top.getUIContext()), gainSlider(top.getUIContext()),
      backgroundTimeSelection(top.getUIContext()), freeTimeButton(top.getUIContext()),
      straightButton(top.getUIContext()), dottedButton(top.getUIContext()), tripletButton(top.getUIContext()),
      feedbackSlider(top.getUIContext()), freeTimeSlider(top.getUIContext()), syncedTimeSlider(top.getUIContext()),
      balanceSlider(top.getUIContext()), pingPongPanSlider(top.getUIContext()), noneDelay(top.getUIContext()),
      backgroundCharacterParameters(top.getUIContext()), characterComboBox(top.getUIContext()), voice(voiceIn)
{
    for (std::size_t i = 0; i < numCharacters; ++i)
    {
        // Each character entry builds its own kind of pad; each character also gets one mix
        // slider.
        pads[i] = characterTable()[i].makePad(top.getUIContext());
        mixSliders[i] = std::make_unique<StrengthSliderComponent>(top.getUIContext());
    }
    // Runs on the render thread and reads the voice's filter response through this component.
    bandpass.responseSource = [this](std::uint64_t k) { return bandpassResponseSource(k); };
}

ModeComponent::~ModeComponent()
{
    timeModeAttachment.reset();
    noteModifierAttachment.reset();
    characterAttachment.reset();
    delayTypeAttachment.reset();
}

float ModeComponent::bandpassResponseSource(std::uint64_t k) const
{
    // With no response values the curve is drawn at height 0. Otherwise bins past the end repeat
    // the last value: with 512 values, bins 511 to 1023 all read index 511.
    const auto size = voice.getBandpassFilter().getNumResponseValues();
    if (size == 0)
        return 0.0f;
    return voice.getBandpassResponseValue(static_cast<size_t>(std::min<std::uint64_t>(k, size - 1)));
}

std::function<float(std::uint64_t)> ModeComponent::displaySource() const
{
    // Captures the voice by reference, so the returned function is usable only while that voice
    // exists.
    return [&v = voice](std::uint64_t bin) { return modeDisplayValue(v, bin); };
}

void ModeComponent::setModeName(const std::string& name)
{
    modeName = name;
}

std::string ModeComponent::parameterId(ModeParameterId which) const
{
    return modeParameterId(modeName, which);
}

juce::RangedAudioParameter* ModeComponent::findParameter(ModeParameterId which) const
{
    return topLevel.getUIContext().apvts.getParameter(parameterId(which));
}

CharacterPadBase& ModeComponent::pad(int character)
{
    // Out-of-range characters are clamped to the first or last pad instead of indexing outside the
    // array.
    return *pads[static_cast<std::size_t>(std::clamp(character, 0, static_cast<int>(numCharacters) - 1))];
}

// 23 = the 5 backgrounds plus the 18 controls in the last list, and each character adds a pad and
// a mix slider. The order matches addComponents' registrations item by item, and the array size
// must change with any added control.
std::array<BaseComponent*, 23 + 2 * numCharacters> ModeComponent::controlsInRegistrationOrder()
{
    std::array<BaseComponent*, 23 + 2 * numCharacters> order{};
    size_t i = 0;
    for (auto* c :
         std::initializer_list<BaseComponent*>{ &backgroundBandpass, &backgroundBandpassLeft, &backgroundDelayType,
                                                &backgroundDelayCharacter, &backgroundCharacterParameters })
        order[i++] = c;
    for (auto& p : pads)
        order[i++] = p.get();
    for (auto& slider : mixSliders)
        order[i++] = slider.get();
    for (auto* c : std::initializer_list<BaseComponent*>{
             &bandpass, &soloButton, &muteButton, &channelComboBox, &gainSlider, &backgroundTimeSelection,
             &freeTimeButton, &straightButton, &dottedButton, &tripletButton, &feedbackSlider, &balanceSlider,
             &pingPongPanSlider, &noneDelay, &freeTimeSlider, &syncedTimeSlider, &slopeComboBox, &characterComboBox })
        order[i++] = c;
    return order;
}

void ModeComponent::addComponents()
{
    auto& ui = topLevel.getUIContext();
    auto& apvts = ui.apvts;
    const auto& e = explanations;
    const std::string& letter = modeName;

    // 1. The five panels.
    topLevel.addComponent(backgroundBandpass, letter + " backgroundBandpass", Color::fromHexString("22252a"));
    backgroundBandpass.setShaderName("tooltip_flat_color");
    topLevel.addComponent(backgroundBandpassLeft, letter + " backgroundBandpass", Color::fromHexString("17191d"));
    backgroundBandpassLeft.setShaderName("tooltip_flat_color");
    topLevel.addComponent(backgroundDelayType, letter + " m_backgroundDelayType", Color::fromHexString("22252a"));
    backgroundDelayType.setShaderName("tooltip_flat_color");
    topLevel.addComponent(backgroundDelayCharacter, letter + " m_backgroundDelayCharacter",
                          Color::fromHexString("22252a"));
    backgroundDelayCharacter.setShaderName("tooltip_flat_color");
    topLevel.addComponent(backgroundCharacterParameters, letter + " m_backgroundCharacterParameters",
                          Color::fromHexString("17191d"));
    backgroundCharacterParameters.setShaderName("tooltip_flat_color");

    // 2 to 4. The character pads, then the character mix sliders.
    addCharacterControls();

    // 5. Band-pass editor, Solo and Mute.
    bandpass.setName(letter + " Bandpass");
    // Binds frequency, Q, slope and gain; an unknown ID throws and leaves the earlier bindings in
    // place.
    bandpass.connectToApvtsParameters(apvts, parameterId(P::freq), parameterId(P::q), parameterId(P::slope),
                                      parameterId(P::gain));
    bandpass.setTooltipPlacement(0, 1.125f, 1.0f, 0.0f, 0.125f);
    bandpass.setTooltip("Bandpass");
    bandpass.setExplanation(e.bandpass);
    topLevel.addComponent(bandpass);

    soloButton.setName(letter + " Solo Button");
    soloButton.connectToApvtsParameter(apvts, parameterId(P::solo));
    soloButton.setLabel("S");
    soloButton.setTooltipPlacement(0, 3.0f, 1.0f, 0.3f, 0.125f);
    soloButton.setTooltip("Solo");
    soloButton.setExplanation(e.solo);
    topLevel.addComponent(soloButton);

    muteButton.setName(letter + " Mute Button");
    muteButton.connectToApvtsParameter(apvts, parameterId(P::mute));
    muteButton.setLabel("M");
    muteButton.setTooltipPlacement(0, 3.5f, 1.0f, 0.0f, 0.125f);
    muteButton.setTooltip("Mute");
    muteButton.setExplanation(e.mute);
    topLevel.addComponent(muteButton);

    // 6. The slope box is configured now and registered next to last.
    slopeComboBox.setName(letter + " Slope");
    // The items follow slope index 0 to 3, so the box index equals the slope parameter's value,
    // which the band-pass editor also binds.
    slopeComboBox.setItems({ bandpassSlopeName(0, false), bandpassSlopeName(1, false), bandpassSlopeName(2, false),
                             bandpassSlopeName(3, false) });
    slopeComboBox.connectToApvtsParameter(apvts, parameterId(P::slope));
    slopeComboBox.setTooltipPlacement(0, 2.0f, 1.0f, 0.0f, 0.125f);
    slopeComboBox.setTooltip("Slope (dB/oct)");
    slopeComboBox.setExplanation(e.slope);
    // Configured here but registered only in step 11, so that it stacks above the controls in
    // between.
    slopeComboBox.opensDownwards = true;

    // 7. Channel box, gain slider, the time buttons' panel.
    channelComboBox.setName(letter + " Channel");
    // Ten items: index 0 is "OFF", 1 is "OMNI", and index n from 2 to 9 is channel n − 1.
    channelComboBox.setItems({ "OFF", "OMNI", "1", "2", "3", "4", "5", "6", "7", "8" });
    channelComboBox.connectToApvtsParameter(apvts, parameterId(P::channel));
    channelComboBox.setTooltipPlacement(0, 2.0f, 1.0f, 0.0f, 0.125f);
    channelComboBox.setTooltip("MIDI Channel");
    channelComboBox.setExplanation(e.midiChannel);
    // Opens upward.
    channelComboBox.opensDownwards = false;
    topLevel.addComponent(channelComboBox);

    gainSlider.setName(letter + " Gain");
    gainSlider.connectToApvtsParameter(apvts, parameterId(P::gain));
    gainSlider.setShaderName("strength_slider");
    gainSlider.setLabel("");
    gainSlider.wheelMultiplier = 50.0f;
    gainSlider.setTooltipPlacement(0, 3.0f, 1.0f, 0.0f, 0.125f);
    // The tooltip lambdas reach gainSlider through this; the same gain parameter is also changed
    // by Ctrl-dragging the band-pass editor.
    gainSlider.setHoverTooltipFunction([this] { return gainSlider.fixedTooltip("Gain"); });
    gainSlider.setValueTooltipFunction([this](float value)
                                       { return gainSlider.fixedTooltip(toStringWithPrecision(value, 1) + "dB"); });
    gainSlider.setExplanation(e.gain);
    topLevel.addComponent(gainSlider);

    topLevel.addComponent(backgroundTimeSelection, letter + " backgroundTimeSelection", Color::fromHexString("17191d"));
    backgroundTimeSelection.setShaderName("tooltip_flat_color");

    // 8. The four time buttons.
    struct TimeButton
    {
        NoteModifierButtonComponent& button;
        const char* suffix;
        const char* tooltip;
        int modifier; // -1: free time
    };
    // The modifier values are straight 0, dotted 2 and triplet 1, so they don't follow the
    // buttons' order; −1 marks the free button.
    for (const auto& b :
         { TimeButton{ freeTimeButton, " Free Time", "Free", -1 },
           TimeButton{ straightButton, " Straight", "Straight", 0 }, TimeButton{ dottedButton, " Dotted", "Dotted", 2 },
           TimeButton{ tripletButton, " Triplet", "Triplet", 1 } })
    {
        b.button.setName(letter + b.suffix);
        b.button.isFreeButton = b.modifier < 0;
        // The clamp keeps the free button's −1 from wrapping in the uint8_t; that button is told
        // apart by isFreeButton instead.
        b.button.noteModifier = static_cast<std::uint8_t>(std::max(b.modifier, 0));
        b.button.setTooltipPlacement(0, 2.5f, 1.0f, 0.0f, 0.125f);
        b.button.setTooltip(b.tooltip);
        // A click passes the button's modifier, −1 for free time, to selectTimeButton.
        b.button.onClick = [this, modifier = b.modifier] { selectTimeButton(modifier); };
        topLevel.addComponent(b.button);
    }

    // 9. Feedback and the three pan strips.
    feedbackSlider.setName(letter + " Feedback");
    feedbackSlider.connectToApvtsParameter(apvts, parameterId(P::feedback));
    feedbackSlider.setLabel("");
    feedbackSlider.setExplanation(e.feedback);
    topLevel.addComponent(feedbackSlider);

    balanceSlider.setName(letter + " Balance");
    balanceSlider.connectToApvtsParameter(apvts, parameterId(P::balance));
    balanceSlider.setExplanation(e.balance);
    // A right click on any of the three delay-type views cycles the delay type.
    balanceSlider.rightClickAction = [this] { cycleDelayType(); };
    topLevel.addComponent(balanceSlider);

    pingPongPanSlider.setName(letter + " Ping Pong Pan");
    pingPongPanSlider.connectToApvtsParameters(apvts, parameterId(P::pingPan), parameterId(P::pongPan));
    pingPongPanSlider.setExplanation(e.pingPongPan);
    pingPongPanSlider.rightClickAction = [this] { cycleDelayType(); };
    topLevel.addComponent(pingPongPanSlider);

    noneDelay.setName(letter + " No Delay");
    noneDelay.setExplanation(e.noDelay);
    noneDelay.rightClickAction = [this] { cycleDelayType(); };
    topLevel.addComponent(noneDelay);

    // 10. The time sliders.
    freeTimeSlider.setName(letter + " Free Time");
    freeTimeSlider.connectToApvtsParameter(apvts, parameterId(P::freeTime));
    freeTimeSlider.setLabel("");
    // The free time's text is drawn at 0.75 of the usual size.
    freeTimeSlider.textSizeFactor = 0.75f;
    freeTimeSlider.setExplanation(e.time);
    topLevel.addComponent(freeTimeSlider);

    syncedTimeSlider.setName(letter + " Synced Time");
    syncedTimeSlider.connectToApvtsParameter(apvts, parameterId(P::noteValue));
    syncedTimeSlider.setLabel("");
    syncedTimeSlider.setExplanation(e.time);
    topLevel.addComponent(syncedTimeSlider);

    // 11. The slope box, then the character box (registered last: its list covers everything before it).
    topLevel.addComponent(slopeComboBox);

    characterComboBox.setName(letter + " Character");
    const auto names = getCharacterDisplayNames();
    // The character box's item index is the character parameter's value, like the other boxes, so
    // the names must follow the parameter's order.
    characterComboBox.setItems(std::vector<std::string>(names.begin(), names.end()));
    characterComboBox.connectToApvtsParameter(apvts, parameterId(P::character));
    characterComboBox.setTooltipPlacement(0, 0.9f, 1.0f, 0.0f, 0.15f);
    characterComboBox.setTooltip("Delay Character");
    characterComboBox.setExplanation(e.characterComboBox);
    // Opens upward.
    characterComboBox.opensDownwards = false;
    characterComboBox.wraps = true;
    topLevel.addComponent(characterComboBox);

    // 12. The views that follow parameters.
    const auto watch =
        [&](P which, std::unique_ptr<DeferredParameterAttachment>& attachment, std::function<void()> update)
    {
        // Every change of the watched parameter calls update, ignoring the value; requireParameter
        // looks up the ID.
        attachment = std::make_unique<DeferredParameterAttachment>(
            requireParameter(apvts, parameterId(which)), [update = std::move(update)](float) { update(); },
            apvts.getUndoManager());
    };
    watch(P::timeMode, timeModeAttachment, [this] { updateTimeModeView(); });
    watch(P::noteModifier, noteModifierAttachment, [this] { updateTimeModeView(); });
    // A character change refreshes both the character view and the free-time limit, since the
    // limit follows the character.
    watch(P::character, characterAttachment,
          [this]
          {
              updateCharacterView();
              updatePitchShiftTimeLimit();
          });
    watch(P::delayType, delayTypeAttachment, [this] { updateDelayTypeView(); });

    // 13.
    updateTimeModeView();
    // Each view is updated once, so it matches the current parameters before any change arrives.
    updateCharacterView();
    updatePitchShiftTimeLimit();
    updateDelayTypeView();
}

// Binds and registers all pads first, then all mix sliders, keeping the order that
// controlsInRegistrationOrder lists.
void ModeComponent::addCharacterControls()
{
    auto& apvts = topLevel.getUIContext().apvts;
    const std::string& letter = modeName;
    for (std::size_t i = 0; i < numCharacters; ++i)
    {
        const auto& character = characterTable()[i];
        auto& p = *pads[i];
        p.setName(letter + " Character " + std::to_string(i) + " XY");
        p.connectToApvtsParameters(apvts, parameterId(character.x), parameterId(character.y));
        p.setTooltip(character.xLabel, character.yLabel);
        p.setTooltipPlacement(0, 1.25f, 1.0f, 0.0f, 0.15f);
        // The pointer to member picks this character's explanation text from the mode's
        // explanations.
        p.setExplanation(explanations.*character.explanation);
        // Character-specific pad settings from modeConfig are applied after binding and before
        // registration.
        character.configurePad(p, modeConfig);
        topLevel.addComponent(p);
    }

    for (std::size_t i = 0; i < numCharacters; ++i)
    {
        auto& slider = *mixSliders[i];
        slider.setName(letter + " " + characterMixName(static_cast<int>(i)));
        slider.connectToApvtsParameter(apvts, parameterId(characterTable()[i].mix));
        slider.setShaderName("strength_slider");
        slider.setLabel("");
        // A double-click sets the mix to 1.0, shown as 100%.
        slider.doubleClickValue = 1.0f;
        slider.wheelMultiplier = 20.0f;
        slider.setTooltipPlacement(0, 2.5f, 1.0f, 0.0f, 0.0f);
        // Captures the slider by reference; it stays valid because the slider lives in a
        // unique_ptr owned by this component.
        slider.setHoverTooltipFunction([&slider] { return slider.fixedTooltip("Mix"); });
        slider.setValueTooltipFunction([&slider](float value)
                                       { return slider.fixedTooltip(toStringWithPrecision(value * 100.0f, 0) + "%"); });
        slider.setExplanation(explanations.characterMix);
        topLevel.addComponent(slider);
    }
}

// Needs a current GL context. The first upload comes from textureData, which is all zeros until
// the first setUniforms fills it.
void ModeComponent::createResponseTexture()
{
    // The ID goes into bandpass.texture, which the editor's setUniforms binds and refills every
    // frame.
    glGenTextures(1, &bandpass.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bandpass.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(ModeBandpassComponent::numBins), 1, 0, GL_RGBA,
                 GL_FLOAT, bandpass.textureData.data());
    // Edge clamping and linear filtering let the shader sample between the 1024 texels without
    // wrapping around.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}
