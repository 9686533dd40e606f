#pragma once

#include <juce_core/juce_core.h>

// The folder under which the data folder lives: the machine's common Documents folder on Windows, the user's
// Documents folder elsewhere (a shared one is not writable for users there). An empty juce::File when the
// system cannot name it.
juce::File getCommonDocumentsFolder();
