#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Events left in Xlib's queue of JUCE's own connection to the X server, where a loop that polls the connection's
// socket does not see them: the state another thread's round trip on the connection leaves behind. Message thread.
namespace xqueue
{
// Sends a pointer motion to the window of a component on the desktop, at a point of the component, and makes a round
// trip on the same connection, so that Xlib reads the event into its queue and the socket holds nothing. True when the
// event then waits in the queue.
bool queueUnseenMotion(const juce::Component& component, juce::Point<int> local);
} // namespace xqueue
