#pragma once

#include "processor/parameters/ModeParameterTable.h"
#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/PluginConfig.h"
#include "processor/settings/UIConfig.h"
#include "ui/editor/mode/BalanceSliderComponent.h"
#include "ui/editor/mode/CharacterTable.h"
#include "ui/editor/mode/ComboBoxComponent.h"
#include "ui/editor/mode/FeedbackSliderComponent.h"
#include "ui/editor/mode/FreeTimeSliderComponent.h"
#include "ui/editor/mode/ModeBandpassComponent.h"
#include "ui/editor/mode/NoneDelayComponent.h"
#include "ui/editor/mode/NoteModifierButtonComponent.h"
#include "ui/editor/mode/PingPongPanSliderComponent.h"
#include "ui/editor/mode/StrengthSliderComponent.h"
#include "ui/editor/mode/SyncedTimeSliderComponent.h"
#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/ButtonComponent.h"
#include "ui/framework/DeferredParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ModeDelayProcessor;
class TopLevelComponentInterface;
struct MuteSoloTable;

// The colour of a mode letter: "A" 00aaff, "B" eded5e, "C" ff0055; any other text (0, 0.667, 1, 1).
Color modeColour(const std::string& name);

// The suffix of a character's mix parameter ("Tube Mix" ... "Flutter Mix"), else empty.
std::string characterMixName(int character);

// One delay mode's panel (A, B or C): it owns every control of the mode, registers them with the top level in a
// fixed order (the drawing order), binds them to the mode's parameters, and keeps the views that follow parameters
// in step: the free or synced time slider and the lit time button, one of three pan strips, the selected
// character's pad and mix slider, and the pitch-shift limit of the time sliders. Message thread, except
// createResponseTexture.
class ModeComponent
{
public:
    ModeComponent(TopLevelComponentInterface& topLevel, const UIModeConfig& layout, const ModeConfig& modeConfig,
                  const ExplanationConfig& explanations, const ModeDelayProcessor& voice);
    ~ModeComponent();

    ModeComponent(const ModeComponent&) = delete;
    ModeComponent& operator=(const ModeComponent&) = delete;

    void setModeName(const std::string& name);
    void addComponents();

    void setBoundsFromConfig(juce::Rectangle<int> panelBounds);
    void updateTimeModeView();
    void updateDelayTypeView();
    void updateCharacterView();
    void updatePitchShiftTimeLimit();
    // Simple -> PingPong -> None -> Simple, as one host gesture.
    void cycleDelayType();
    // The note modifier (0 straight, 1 triplet, 2 dotted) or, with a negative value, free time, as the time
    // buttons set it.
    void selectTimeButton(int noteModifier);

    void applyColours(const UIModeConfig& layout);

    // Render thread, at context creation: the band-pass editor's texture.
    void createResponseTexture();

    ModeBandpassComponent& getBandpassComponent() { return bandpass; }
    void setTempoSource(std::function<float()> source) { syncedTimeSlider.setTempoSource(std::move(source)); }
    // The mode's curve for the display of the three band-passes. Render thread.
    std::function<float(std::uint64_t)> displaySource() const;
    // The mode's band-pass response at bin k (the last bin for larger k). Render thread.
    float bandpassResponseSource(std::uint64_t k) const;
    // The pad of a character (the nearest one for a character outside the table).
    CharacterPadBase& pad(int character);
    // Every control in registration order.
    std::array<BaseComponent*, 23 + 2 * numCharacters> controlsInRegistrationOrder();

    TopLevelComponentInterface& topLevel;
    const UIModeConfig& layout;
    const ModeConfig& modeConfig;
    std::string modeName;
    ModeExplanationConfig explanations;
    Color ownColour{ 1.0f, 0.0f, 1.0f, 1.0f };
    Color activeColour{ 1.0f, 0.0f, 1.0f, 1.0f };
    const MuteSoloTable* muteSoloTable = nullptr;
    std::uint64_t modeIndex = 0;

    BackgroundComponent backgroundBandpass;
    BackgroundComponent backgroundBandpassLeft;
    BackgroundComponent backgroundDelayType;
    BackgroundComponent backgroundDelayCharacter;
    ModeBandpassComponent bandpass;
    ButtonComponent soloButton;
    ButtonComponent muteButton;
    ComboBoxComponent slopeComboBox;
    ComboBoxComponent channelComboBox;
    StrengthSliderComponent gainSlider;
    BackgroundComponent backgroundTimeSelection;
    NoteModifierButtonComponent freeTimeButton;
    NoteModifierButtonComponent straightButton;
    NoteModifierButtonComponent dottedButton;
    NoteModifierButtonComponent tripletButton;
    FeedbackSliderComponent feedbackSlider;
    FreeTimeSliderComponent freeTimeSlider;
    SyncedTimeSliderComponent syncedTimeSlider;
    BalanceSliderComponent balanceSlider;
    PingPongPanSliderComponent pingPongPanSlider;
    NoneDelayComponent noneDelay;
    BackgroundComponent backgroundCharacterParameters;
    ComboBoxComponent characterComboBox;
    std::array<std::unique_ptr<CharacterPadBase>, numCharacters> pads; // in the order of the character table
    std::array<std::unique_ptr<StrengthSliderComponent>, numCharacters> mixSliders;
    std::unique_ptr<DeferredParameterAttachment> timeModeAttachment;
    std::unique_ptr<DeferredParameterAttachment> noteModifierAttachment;
    std::unique_ptr<DeferredParameterAttachment> characterAttachment;
    std::unique_ptr<DeferredParameterAttachment> delayTypeAttachment;

private:
    std::string parameterId(ModeParameterId which) const;
    juce::RangedAudioParameter* findParameter(ModeParameterId which) const;
    void addCharacterControls();
    void place(BaseComponent& control, const ComponentBounds& bounds, juce::Rectangle<int> parent);

    const ModeDelayProcessor& voice;
};
