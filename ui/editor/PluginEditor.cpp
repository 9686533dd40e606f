#include "ui/editor/PluginEditor.h"

#include "processor/AudioPluginAudioProcessor.h"

PluginEditor::PluginEditor(AudioPluginAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), processorRef(owner)
{
    setSize(512, 456);
}

PluginEditor::~PluginEditor() = default;

void PluginEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

// The processor knows its editor only through this factory, which lives with the editor so that nothing below the
// interface includes it.
juce::AudioProcessorEditor* AudioPluginAudioProcessor::createEditor()
{
    return new PluginEditor(*this);
}
