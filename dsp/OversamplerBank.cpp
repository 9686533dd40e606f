#include "dsp/OversamplerBank.h"

#include <iostream>

OversamplerBank::OversamplerBank(size_t channels, size_t maxBlock, int maxStages)
    : numChannels(channels), maxBlockSamples(maxBlock)
{
    // Factor 1 and never initialised: upsampling gives an empty block and downsampling leaves its block alone.
    fallback = std::make_unique<Oversampler>(numChannels, 0);
    for (int n = 0; n <= maxStages; ++n)
        add(n);
}

void OversamplerBank::add(int stages)
{
    // n half-band stages (none: a pass-through at factor 1), whole-sample latency.
    auto oversampler = std::make_unique<Oversampler>(numChannels, stages);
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
