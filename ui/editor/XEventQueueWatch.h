#pragma once

#include <juce_events/juce_events.h>

// Hands the message thread window events that another thread took off the plug-in's connection to the X server.
// The editor's OpenGL context shares that connection with its windows, and the render thread's buffer swaps make
// round trips on it; while Xlib waits for a reply it moves every event that has arrived into its own queue. JUCE's
// event loop (or the host's loop driving it) learns of window events only when the connection's socket has data, so an
// event moved into the queue that way waits for whatever the server sends next: a resize, a click or an exposure was
// seen to wait for seconds, and for good when nothing else came. Sixty times a second the watch looks at Xlib's queue
// and, when it holds events, runs JUCE's handler of the connection as if its socket had data. Message thread. Does
// nothing outside X11.
class XEventQueueWatch : private juce::Timer
{
public:
    XEventQueueWatch();
    XEventQueueWatch(const XEventQueueWatch&) = delete;
    XEventQueueWatch& operator=(const XEventQueueWatch&) = delete;

private:
    void timerCallback() override;
};
