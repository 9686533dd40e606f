#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

// JUCE's LV2 hosting embeds the plug-in's window in a window of an inner embedding component of its own: a desktop
// XEmbedComponent whose window an XEmbedComponent inside the host's editor takes into the editor's window. The inner
// embedding component of this editor is the desktop's XEmbedComponent whose window the X server holds inside the
// editor's window; nullptr when there is none (or the editor is not on the desktop).
juce::XEmbedComponent* innerEmbeddingOf(const juce::Component& editor);

// Sends the requests that the host's connection to the X server still buffers. JUCE's embedding component moves and
// sizes the plug-in's window with requests that nothing sends at once; a host's message loop sends its buffer before
// it waits for events, and the test's loop, which polls alone, does not.
void sendBufferedRequests();

// Pumps messages until the X server's window of the component (a window on the desktop) has the component's size;
// false when it has not within the time. A window manager applies the sizes of a top-level window in its own time, and
// JUCE's window takes each size it applies as it comes, even one that a later request has replaced: JUCE's host
// editors then constrain that size through the plug-in and request the result anew, so a host window sized again
// before the window manager has caught up can end at the earlier size.
bool waitForWindowSize(const juce::Component& component, int timeoutMilliseconds = 30000);

// What the desktop holds, one component a line (type, name, bounds), for failure messages.
juce::String describeDesktopComponents();

// The X windows of the component's window and all inside it, one a line (size, whether shown), for failure messages.
juce::String describeWindowTree(const juce::Component& component);
