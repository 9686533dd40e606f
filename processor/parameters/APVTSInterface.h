#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <string>

// Access to the parameter tree by identifier, for the preset code and the editor.
class APVTSInterface
{
public:
    virtual juce::RangedAudioParameter* getParameter(const std::string& id) const = 0;
    virtual float getParameterValue(const std::string& id) const = 0;
    virtual std::atomic<float>* getRawParameterValue(const std::string& id) const = 0;
    virtual juce::UndoManager* getUndoManager() const = 0;
    virtual void addStateListener(juce::ValueTree::Listener* listener) = 0;
    virtual void addParameterListener(const std::string& id,
                                      juce::AudioProcessorValueTreeState::Listener* listener) = 0;
    virtual void removeParameterListener(const std::string& id,
                                         juce::AudioProcessorValueTreeState::Listener* listener) = 0;
    // Unregisters a listener added with addStateListener; implementations that register none need not override.
    virtual void removeStateListener(juce::ValueTree::Listener*) {}
    virtual ~APVTSInterface() = default;
};
