#pragma once

#include "ui/editor/footer/BypassButtonComponent.h"
#include "ui/editor/footer/MixSliderComponent.h"
#include "ui/editor/footer/OversamplingSliderComponent.h"
#include "ui/editor/footer/ProcessingModeButtonComponent.h"
#include "ui/editor/footer/VersionButton.h"
#include "ui/framework/BackgroundComponent.h"

#include <string>

class TopLevelComponentInterface;
struct ExplanationConfig;
struct FooterColors;
struct FooterConfig;

class FooterGroup
{
public:
    FooterGroup(TopLevelComponentInterface& topLevel, const FooterConfig& config, const ExplanationConfig& explanations,
                const std::string& version);

    void addComponents(const std::string& version, const std::string& commitId);
    void resized(juce::Rectangle<int> window);
    void applyColours(const FooterColors& colours);

    ButtonComponent& getHelpButton() { return helpButton; }
    ProcessingModeButtonComponent& getProcessingModeButton() { return processingModeButton; }
    BypassButtonComponent& getBypassButton() { return bypassButton; }
    VersionButton& getVersionButton() { return versionButton; }
    MixSliderComponent& getMixSlider() { return mixSlider; }
    OversamplingSliderComponent& getOversamplingSlider() { return oversamplingSlider; }

private:
    TopLevelComponentInterface& topLevel;
    const FooterConfig& footerConfig;
    BackgroundComponent background;
    ButtonComponent helpButton;
    ProcessingModeButtonComponent processingModeButton;
    VersionButton versionButton;
    MixSliderComponent mixSlider;
    OversamplingSliderComponent oversamplingSlider;
    BypassButtonComponent bypassButton;
};
