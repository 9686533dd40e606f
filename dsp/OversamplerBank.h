#pragma once

#include "dsp/HalfBandOversampler.h"

#include <map>
#include <memory>

// One prepared oversampler per stage count (1x, 2x, 4x, 8x), all built before processing starts.
class OversamplerBank
{
public:
    using Oversampler = HalfBandOversampler;

    OversamplerBank(size_t numChannels, size_t maxBlockSamples, int maxStages = 3);

    void add(int stages);
    std::unique_ptr<Oversampler>& get(int stages);

private:
    size_t numChannels;
    size_t maxBlockSamples;
    std::map<int, std::unique_ptr<Oversampler>> oversamplers;
    std::unique_ptr<Oversampler> fallback;
};
