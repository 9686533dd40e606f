#pragma once

#include "dsp/characters/ComplexPoleFilter12.h"

#include <complex>
#include <cstddef>

// Single-sideband frequency shifter for one channel: the input, rotated by one complex oscillator, goes through a
// filter that keeps only positive frequencies, is rotated by a second oscillator and its real part is the output.
// Upward shifts turn the output oscillator, downward shifts the input one, so components pushed below 0 Hz are
// removed by the filter instead of folding back. Shift and mix changes run as 20 ms linear transitions.
class FrequencyShifter
{
public:
    struct Configuration
    {
        double sampleRate = 48000.0;
        int numChannels = 1;
        int maxBlockSize = 256;
    };

    // A parameter that moves from its ramp start to its ramp end during a transition.
    struct SmoothedParameter
    {
        double target = 0.0;
        double current = 0.0;
        double rampStart = 0.0;
        double rampEnd = 0.0;
    };

    FrequencyShifter();

    void configure(const Configuration& configuration);
    void reset();

    void setShiftTarget(double hertz) { shift.target = hertz; }
    void setMixTarget(double mix) { mixParameter.target = mix; }
    const SmoothedParameter& getShift() const { return shift; }
    const SmoothedParameter& getMix() const { return mixParameter; }
    const Configuration& getConfiguration() const { return config; }

    // Processes numSamples samples of the one channel; outputs may be the inputs.
    void process(const float* const* inputs, float* const* outputs, size_t numSamples);

    // The analytic-signal filter for a rate, with a gain on its residues and direct term.
    static ComplexPoleFilter12 designFilter(float sampleRate, int channels, float gain);

    // The same design written into an existing filter; allocates only when the channel count grows.
    static void designFilter(ComplexPoleFilter12& filter, float sampleRate, int channels, float gain);

private:
    struct Oscillator
    {
        float phase = 0.0f;
        std::complex<float> value{ 1.0f, 0.0f };

        void advance(double increment);
    };

    SmoothedParameter shift;
    SmoothedParameter mixParameter;
    double position = 0.0;
    Configuration config;
    Oscillator inputOscillator;
    Oscillator outputOscillator;
    ComplexPoleFilter12 filter;
};
