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
