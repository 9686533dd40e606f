#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

// Counts the begin and end gestures that reach the host, per parameter index.
class GestureRecorder : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override { ++ends[index]; }

    std::map<int, int> begins;
    std::map<int, int> ends;
};
