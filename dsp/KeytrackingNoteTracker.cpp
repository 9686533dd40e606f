#include "dsp/KeytrackingNoteTracker.h"

void KeytrackingNoteTracker::process(KeytrackingTarget targets[3], const juce::MidiBuffer&, const KeytrackingSettings&,
                                     const uint8_t[3])
{
    for (int i = 0; i < 3; ++i)
        targets[i] = {};
}
