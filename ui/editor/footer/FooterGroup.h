#pragma once

#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/UIConfig.h"
#include "ui/editor/footer/BypassButtonComponent.h"
#include "ui/editor/footer/BypassChannelButtonComponent.h"
#include "ui/editor/footer/MixSliderComponent.h"
#include "ui/editor/footer/OversamplingSliderComponent.h"
#include "ui/editor/footer/PhaseButtonComponent.h"
#include "ui/editor/footer/ProcessingModeButtonComponent.h"
#include "ui/editor/footer/VersionButton.h"
#include "ui/framework/BackgroundComponent.h"
#include "ui/framework/ButtonComponent.h"

#include <string>

class TopLevelComponentInterface;

// The strip along the bottom of the editor: help mode, processing mode, version, oversampling, mix, phase,
// difference, bypass and the two channel bypasses. It owns these controls, registers them with the top level
// (which draws them in that order), binds them to their parameters, lays them out and colours them.
class FooterGroup
{
public:
    FooterGroup(TopLevelComponentInterface& topLevel, const FooterConfig& footerConfig,
                const ExplanationConfig& explanations, const std::string& versionText);

    // Sets up, registers and binds the controls. Once, on the message thread.
    void addComponents(const std::string& versionText, const std::string& buildCommitId);
    // Lays the footer out in the editor window's area (origin (0, 0)).
    void resized(juce::Rectangle<int> window);
    // Side of the square resize grip that the editor window keeps in its bottom-right corner (JUCE's corner
    // resizer of a resizable plug-in editor, in logical pixels at every window size).
    static constexpr int resizeGripSize = 18;
    // The part of the footer panel its controls are laid out in: the whole panel, or, where the panel reaches under
    // the window's resize grip, the panel up to the grip's left edge.
    static juce::Rectangle<int> controlArea(juce::Rectangle<int> panel, juce::Rectangle<int> window);
    void applyColours(const FooterColors& colours);
    // The phase button's click: its new state's tooltip at once.
    void showPhaseTooltipNow();

    ButtonComponent& getHelpButton() { return helpButton; }
    ProcessingModeButtonComponent& getProcessingModeButton() { return processingModeButton; }
    VersionButton& getVersionButton() { return versionButton; }
    MixSliderComponent& getMixSlider() { return mixSlider; }
    OversamplingSliderComponent& getOversamplingSlider() { return oversamplingSlider; }
    PhaseButtonComponent& getPhaseButton() { return phaseButton; }
    ButtonComponent& getDiffButton() { return diffButton; }
    BypassButtonComponent& getBypassButton() { return bypassButton; }
    BypassChannelButtonComponent& getBypassLeftButton() { return bypassLeftButton; }
    BypassChannelButtonComponent& getBypassRightButton() { return bypassRightButton; }

private:
    TopLevelComponentInterface& topLevel;
    const FooterConfig& footerConfig;
    const ExplanationConfig& footerExplanations;
    BackgroundComponent background;
    ButtonComponent helpButton;
    ProcessingModeButtonComponent processingModeButton;
    BackgroundComponent versionFiller;
    VersionButton versionButton;
    MixSliderComponent mixSlider;
    BackgroundComponent filler;
    OversamplingSliderComponent oversamplingSlider;
    PhaseButtonComponent phaseButton;
    ButtonComponent diffButton;
    BypassButtonComponent bypassButton;
    BypassChannelButtonComponent bypassLeftButton;
    BypassChannelButtonComponent bypassRightButton;
};
