#include "ui/editor/mode/ModeComponent.h"

#include "ui/framework/TopLevelComponentInterface.h"

ModeComponent::ModeComponent(TopLevelComponentInterface& owner, const UIModeConfig&, const ModeConfig&,
                             const ExplanationConfig&, const ModeDelayProcessor&)
    : topLevel(owner), bandpass(owner.getUIContext())
{
}

void ModeComponent::setModeName(const std::string& name)
{
    modeName = name;
}

void ModeComponent::addComponents() {}

void ModeComponent::setTempoSource(std::function<float()> source)
{
    tempoSource = std::move(source);
}

void ModeComponent::setBoundsFromConfig(juce::Rectangle<int>) {}

void ModeComponent::applyColours(const UIModeConfig&) {}

void ModeComponent::createResponseTexture() {}
