#pragma once

#include "support/SignalAnalysis.h"

#include <juce_dsp/juce_dsp.h>

#include <functional>

// Running character units one stereo frame at a time, as inside the feedback loop; the signals and measurements
// come from the shared signal-analysis kit.
namespace charactertest
{
using namespace signal_analysis;

// Runs a frame function over two channels in place.
inline void runFrames(Signal& left, Signal& right, const std::function<void(float*)>& step)
{
    for (size_t i = 0; i < left.size(); ++i)
    {
        float frame[2] = { left[i], right[i] };
        step(frame);
        left[i] = frame[0];
        right[i] = frame[1];
    }
}

// One stereo frame through a unit that processes a replacing context.
template <typename Unit>
void processFrame(Unit& unit, float* frame)
{
    float* channels[] = { frame, frame + 1 };
    juce::dsp::AudioBlock<float> block(channels, 2, 1);
    unit.process(juce::dsp::ProcessContextReplacing<float>(block));
}

template <typename Unit>
void runUnit(Unit& unit, Signal& left, Signal& right)
{
    runFrames(left, right, [&unit](float* frame) { processFrame(unit, frame); });
}
} // namespace charactertest
