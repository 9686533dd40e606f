#include "ui/editor/display/DisplayComponent.h"

#include "dsp/ModeDelayProcessor.h"

#include <cmath>

using namespace juce::gl;

float modeDisplayValue(const ModeDelayProcessor& mode, std::uint64_t bin)
{
    const auto& filter = mode.getBandpassFilter();
    const auto size = filter.getNumResponseValues();
    if (size == 0)
        return 0.0f;
    const auto index = static_cast<size_t>(std::min<std::uint64_t>(bin, size - 1));
    return mode.getBandpassResponseValue(index) * std::pow(mode.getGain(), 0.25f);
}

DisplayComponent::DisplayComponent(UIContext& services) : BaseComponent(services, {}) {}

void DisplayComponent::setSources(Source modeA, Source modeB, Source modeC)
{
    sources = {std::move(modeA), std::move(modeB), std::move(modeC)};
}

void DisplayComponent::setBandpassComponents(ModeBandpassComponent& modeA, ModeBandpassComponent& modeB,
                                             ModeBandpassComponent& modeC)
{
    bandpassEditors = {&modeA, &modeB, &modeC};
}

void DisplayComponent::createTexture()
{
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1024, 1, 0, GL_RGBA, GL_FLOAT, textureData.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
}
