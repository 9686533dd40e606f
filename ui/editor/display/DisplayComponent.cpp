#include "ui/editor/display/DisplayComponent.h"

#include "dsp/ModeDelayProcessor.h"

#include <cmath>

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
