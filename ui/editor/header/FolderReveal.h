#pragma once

#include <juce_core/juce_core.h>

// Shows a folder in the system's file browser, as juce::File::revealToUser does. On Linux the browser is started
// by a shell in a process of its own that is not the host's child: the shell that JUCE forks is never waited for,
// and with no file browser installed it stays behind as a dead process of the host until the host exits.
// Message thread.
void revealFolderToUser(const juce::File& folder);
