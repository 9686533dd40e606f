#pragma once

#include "dsp/EngineParameters.h"
#include "dsp/KeytrackingNoteTracker.h"
#include "processor/parameters/ParameterPointers.h"

// Fills the engine's plain records from the parameters' raw values, on the audio thread once per block.
ModeParameterSnapshot readModeParameterSnapshot(const ModeParameterPointers& pointers);
ParameterSnapshot readParameterSnapshot(const ParameterPointers& pointers, float sampleRate, float bpm);
KeytrackingSettings readKeytrackingSettings(const KeytrackingParameterPointers& pointers);
