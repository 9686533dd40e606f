#pragma once

#include "dsp/characters/ComplexPoleFilter12.h"
#include "dsp/characters/ComplexPoleFilterPair.h"

#include <cmath>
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

    // Two shifters as the left and right channel of frames, in place: the same as calling process with one sample at
    // a time on each channel, frame after frame, with `filters` (designed from the two shifters' filters) standing in
    // for the shifters' own filters, which stay untouched.
    static void processPair(FrequencyShifter& left, FrequencyShifter& right, ComplexPoleFilterPair& filters,
                            float* leftSamples, float* rightSamples, size_t numFrames) noexcept;

    const ComplexPoleFilter12& getFilter() const { return filter; }

    // The analytic-signal filter for a rate, with a gain on its residues and direct term.
    static ComplexPoleFilter12 designFilter(float sampleRate, int channels, float gain);

    // The same design written into an existing filter; allocates only when the channel count grows.
    static void designFilter(ComplexPoleFilter12& filter, float sampleRate, int channels, float gain);

private:
    struct Oscillator
    {
        float phase = 0.0f;
        std::complex<float> value{ 1.0f, 0.0f };
        // The phase that value was computed from: a phase that does not move (a 0 Hz shift) keeps its value.
        float valuePhase = 0.0f;

        void advance(double increment);
        // The fractional part of the phase (a phase in (0, 1) or +0 is its own).
        void wrap()
        {
            if (!(phase >= 0.0f && phase < 1.0f) || std::signbit(phase))
                phase -= std::floor(phase);
        }
    };

    // The gains and phase increments at the start and the end of the running transition.
    struct RampValues
    {
        double dryA, dryB, wetA, wetB, incrementA, incrementB;
    };
    RampValues rampValues() const;
    // At the start of a transition: the targets become the ramps' ends; false when nothing changes.
    bool startRamps();
    // True at a sample where a one-sample call would find nothing to move: no transition, the targets where they were.
    bool isSteady() const;
    // processPair from a frame where both shifters are steady.
    static void processSteadyPair(FrequencyShifter& left, FrequencyShifter& right, ComplexPoleFilterPair& filters,
                                  float* leftSamples, float* rightSamples, size_t numFrames) noexcept;
    // A call of process for one sample, in two halves around the filter: the ramps (updated when a transition starts)
    // give the gains, then the oscillator turns and the position moves on to `end`.
    struct SampleGains
    {
        float dry, wet;
    };
    SampleGains beginSample(RampValues& ramp, double rampStep, double& end);
    void endSample(const RampValues& ramp, double end);

    SmoothedParameter shift;
    SmoothedParameter mixParameter;
    double position = 0.0;
    Configuration config;
    Oscillator inputOscillator;
    Oscillator outputOscillator;
    ComplexPoleFilter12 filter;
};
