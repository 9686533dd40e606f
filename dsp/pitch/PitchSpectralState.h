#pragma once

#include <complex>
#include <cstddef>
#include <vector>

// Working state of the pitch shifter's spectral stage. Sized once by PitchSpectralState::setSize; every interval
// overwrites what it uses, and nothing here allocates after sizing.
struct PitchSpectralState
{
    using Complex = std::complex<float>;

    struct BinRecord
    {
        Complex input;    // current input X
        Complex previous; // previous input P
        Complex output;   // output Y
        float energy = 0.0f;
    };

    struct Peak
    {
        float inputBin = 0.0f;
        float outputBin = 0.0f;
    };

    struct MapEntry
    {
        float source = 0.0f; // fractional input bin
        float weight = 0.0f;
    };

    struct MappedValue
    {
        float energy = 0.0f;
        Complex value;
    };

    // What the phase rebuild of one bin needs besides its lower neighbours' new outputs: the factors for those
    // two neighbours and the finished terms of the two upper ones.
    struct PhaseTerms
    {
        Complex lower;    // factor for the output one bin below
        Complex lowerFar; // factor for the output a reach below
        Complex upper;    // term of the output one bin above
        Complex upperFar; // term of the output a reach above
        size_t loudest = 0;
    };

    // channels rows of bins records, room for the phase terms of binsPerGroup bins; everything cleared.
    void setSize(size_t channels, size_t bins, size_t binsPerGroup);
    void clearBinRecords();

    BinRecord& bin(size_t channel, size_t index) { return bins[channel * binCount + index]; }
    const BinRecord& bin(size_t channel, size_t index) const { return bins[channel * binCount + index]; }
    MappedValue& mapped(size_t channel, size_t index) { return mappedValues[channel * binCount + index]; }
    const MappedValue& mapped(size_t channel, size_t index) const { return mappedValues[channel * binCount + index]; }

    // Appends a peak when there is room (there always is: runs above the smoothed energy are at least two bins
    // apart, so at most half the bins start one).
    void addPeak(float inputBin, float outputBin);

    size_t channelCount = 0;
    size_t binCount = 0;
    std::vector<BinRecord> bins;
    std::vector<float> summedEnergy;
    std::vector<float> smoothedEnergy;
    float smoothingState = 0.0f;
    std::vector<Peak> peaks; // capacity binCount / 2 + 1, first peakCount in use
    size_t peakCount = 0;
    std::vector<MapEntry> binMap;
    std::vector<MappedValue> mappedValues;
    std::vector<float> envelope;          // binCount + 2, the last two stay 0
    std::vector<PhaseTerms> phaseTerms;   // one group of bins
    std::vector<float> recurrenceScratch; // binCount, for the sweeps across the bins
    std::vector<float> mappingScratch;    // 3 binCount, for the mapping's divisions
    float fundamentalBin = 0.0f;
    float averageWeightedBin = 0.0f;
    float averagePeakEnergy = 0.0f;
};
