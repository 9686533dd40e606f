/*
 * Adapts a JUCE AudioProcessorValueTreeState to APVTSInterface, so the preset code and the editor
 * can reach parameters by std::string identifiers.
 */
#pragma once

#include "processor/parameters/APVTSInterface.h"

class APVTSWrapper : public APVTSInterface
{
public:
    /* Stores only a pointer, so the tree must outlive the wrapper. */
    explicit APVTSWrapper(juce::AudioProcessorValueTreeState& tree) : apvts(&tree) {}

    juce::RangedAudioParameter* getParameter(const std::string& id) const override;
    float getParameterValue(const std::string& id) const override;
    std::atomic<float>* getRawParameterValue(const std::string& id) const override;
    juce::UndoManager* getUndoManager() const override;
    void addStateListener(juce::ValueTree::Listener* listener) override;
    void addParameterListener(const std::string& id, juce::AudioProcessorValueTreeState::Listener* listener) override;
    void removeParameterListener(const std::string& id,
                                 juce::AudioProcessorValueTreeState::Listener* listener) override;
    void removeStateListener(juce::ValueTree::Listener* listener) override;

private:
    /* Set once from a reference, so it is never null. */
    juce::AudioProcessorValueTreeState* apvts;
};
