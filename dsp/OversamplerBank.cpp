#include "dsp/OversamplerBank.h"

#include <iostream>

OversamplerBank::OversamplerBank(size_t channels, size_t maxBlock, int maxStages)
    : numChannels(channels), maxBlockSamples(maxBlock)
{
    fallback = std::make_unique<Oversampler>(numChannels);
    fallback->clearOversamplingStages();
    fallback->addDummyOversamplingStage();
    fallback->addDummyOversamplingStage();
    for (int n = 0; n <= maxStages; ++n)
        add(n);
}

void OversamplerBank::add(int stages)
{
    auto oversampler = std::make_unique<Oversampler>(numChannels);
    oversampler->clearOversamplingStages();
    if (stages <= 0)
    {
        oversampler->addDummyOversamplingStage();
    }
    else
    {
        for (int i = 0; i < stages; ++i)
            oversampler->addOversamplingStage(Oversampler::filterHalfBandFIREquiripple, 0.05f, -90.0f, 0.05f, -90.0f);
    }
    oversampler->setUsingIntegerLatency(true);
    oversampler->initProcessing(maxBlockSamples);
    oversampler->reset();
    oversamplers[stages] = std::move(oversampler);
}

std::unique_ptr<OversamplerBank::Oversampler>& OversamplerBank::get(int stages)
{
    auto it = oversamplers.find(stages);
    if (it != oversamplers.end())
        return it->second;
    std::cerr << "warning: using default oversampler for " << stages << std::endl;
    return fallback;
}
