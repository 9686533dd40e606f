#pragma once

#include "dsp/ModeDelayProcessor.h"

#include <algorithm>
#include <functional>
#include <vector>

// Runs one mode voice over a stereo signal in blocks, the way the engine does (the voice adds into a cleared block).
// A callback before each block may hand the voice new parameters.
struct VoiceRunner
{
    using Signal = std::vector<float>;

    VoiceRunner(double rate, int block = 256) : sampleRate(rate), blockSize(block) { voice.prepare(rate, block, 2); }

    void run(Signal inLeft, Signal inRight, Signal& outLeft, Signal& outRight,
             const std::function<void(size_t start)>& beforeBlock = {})
    {
        outLeft.assign(inLeft.size(), 0.0f);
        outRight.assign(inRight.size(), 0.0f);
        for (size_t start = 0; start < inLeft.size(); start += static_cast<size_t>(blockSize))
        {
            const auto n = std::min(static_cast<size_t>(blockSize), inLeft.size() - start);
            if (beforeBlock)
                beforeBlock(start);
            voice.setParameters(parameters);
            float* inputs[] = { inLeft.data() + start, inRight.data() + start };
            float* outputs[] = { outLeft.data() + start, outRight.data() + start };
            const juce::dsp::AudioBlock<float> input(inputs, 2, n);
            juce::dsp::AudioBlock<float> output(outputs, 2, n);
            voice.process(input, output);
        }
    }

    // A voice that hands its delayed signal straight to the character: no band-pass, unity gain, centred.
    static ModeParameters plainParameters(uint8_t character, float delaySeconds, float feedback)
    {
        ModeParameters p;
        p.slope = SlopeType::wide;
        p.delayTime = delaySeconds;
        p.feedback = feedback;
        p.gain = 1.0f;
        p.delayType = DelayType::simple;
        p.character = character;
        p.balance = 0.0f;
        return p;
    }

    ModeDelayProcessor voice;
    ModeParameters parameters;
    double sampleRate;
    int blockSize;
};
