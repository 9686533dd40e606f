/*
 * Sizes the spectral stage's working buffers once and resets them to zero, so that later intervals
 * only overwrite them; peaks are appended only within the capacity set here.
 */
#include "dsp/pitch/PitchSpectralState.h"

#include <algorithm>

void PitchSpectralState::setSize(size_t channels, size_t numBins, size_t binsPerGroup)
{
    channelCount = channels;
    binCount = numBins;
    bins.assign(channels * numBins, BinRecord{});
    summedEnergy.assign(numBins, 0.0f);
    smoothedEnergy.assign(numBins, 0.0f);
    smoothingState = 0.0f;
    peaks.assign(numBins / 2 + 1, Peak{});
    peakCount = 0;
    binMap.assign(numBins, MapEntry{});
    mappedValues.assign(channels * numBins, MappedValue{});
    // Two bins beyond binCount: the formant lookup clamps a position to binCount and also reads
    // the next entry, so it can reach index binCount + 1.
    envelope.assign(numBins + 2, 0.0f);
    phaseTerms.assign(binsPerGroup, PhaseTerms{});
    recurrenceScratch.assign(numBins, 0.0f);
    mappingScratch.assign(3 * numBins, 0.0f);
    fundamentalBin = 0.0f;
    averageWeightedBin = 0.0f;
    averagePeakEnergy = 0.0f;
}

void PitchSpectralState::clearBinRecords()
{
    std::fill(bins.begin(), bins.end(), BinRecord{});
}

void PitchSpectralState::addPeak(float inputBin, float outputBin)
{
    if (peakCount < peaks.size())
        peaks[peakCount++] = { inputBin, outputBin };
}
