#pragma once

#include "ui/editor/mode/ModeBandpassComponent.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>

class ModeDelayProcessor;
class TopLevelComponentInterface;
struct ExplanationConfig;
struct ModeConfig;
struct MuteSoloTable;
struct UIModeConfig;

class ModeComponent
{
public:
    ModeComponent(TopLevelComponentInterface& topLevel, const UIModeConfig& uiModeConfig, const ModeConfig& modeConfig,
                  const ExplanationConfig& explanations, const ModeDelayProcessor& mode);

    void setModeName(const std::string& name);
    void addComponents();
    ModeBandpassComponent& getBandpassComponent() { return bandpass; }
    void setTempoSource(std::function<float()> source);
    void setBoundsFromConfig(juce::Rectangle<int> bounds);
    void applyColours(const UIModeConfig& config);
    void createResponseTexture();

    const MuteSoloTable* muteSoloTable = nullptr;
    int modeIndex = 0;

private:
    TopLevelComponentInterface& topLevel;
    ModeBandpassComponent bandpass;
    std::string modeName;
    std::function<float()> tempoSource;
};
