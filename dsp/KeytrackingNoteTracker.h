#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

struct KeytrackingSettings
{
    bool enabled = false;
    int pitchBendUp = 12;
    int pitchBendDown = 12;
    float offsetHz = 0.0f;
    int noteOffset = 0;
    float notesPerOctave = 12.0f;
};

struct KeytrackingTarget
{
    bool hasValue = false;
    float frequency = 0.0f;
};

// Stand-in until keytracking lands: yields no targets.
class KeytrackingNoteTracker
{
public:
    void process(KeytrackingTarget targets[3], const juce::MidiBuffer& midi, const KeytrackingSettings& settings,
                 const uint8_t modeChannel[3]);
};
