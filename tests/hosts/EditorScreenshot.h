#pragma once

#include <juce_core/juce_core.h>

// Writes a PNG picture of Tessel's editor as a host shows it: the VST3 bundle's editor at its built-in size and look,
// with a signal playing through, copied from a frame of the editor's own context. Returns 0 on success.
int writeEditorScreenshot(const juce::File& file);
