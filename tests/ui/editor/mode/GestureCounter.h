#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <mutex>
#include <string>

// Counts the gestures that reach each of a processor's parameters, as a host sees them.
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter(juce::AudioProcessor& processor);
    ~GestureCounter() override;

    struct Gestures
    {
        int begun = 0;
        int ended = 0;
        bool open = false;
        bool unpaired = false;  // a begin inside an open gesture or an end outside one
        int changesOutside = 0; // value changes outside any gesture that the host did not make
        int changes = 0;
    };
    Gestures of(const std::string& id) const;
    void reset();
    // Every parameter that was touched: its gestures balanced and every change inside one.
    std::string unbalanced() const;
    bool hostChange = false;

private:
    void parameterValueChanged(int index, float) override;
    void parameterGestureChanged(int index, bool starting) override;
    std::string idOf(int index) const;

    juce::AudioProcessor& processor;
    mutable std::mutex lock;
    std::map<std::string, Gestures> gestures;
};
