/*
 * A message-thread timer checks Xlib's event queue and, when it holds events, runs JUCE's callback
 * for the X connection's file descriptor.
 */
#include "ui/editor/XEventQueueWatch.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

// Needed so that the Xlib declarations used below, such as QueuedAlready, are visible.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// 16 ms gives about 62 checks a second.
constexpr int periodMilliseconds = 16;
}

XEventQueueWatch::XEventQueueWatch()
{
    startTimer(periodMilliseconds);
}

void XEventQueueWatch::timerCallback()
{
    // The watch never creates the window system, so it does nothing until one exists.
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    auto& x11 = *juce::X11Symbols::getInstance();
    {
        // Counts what Xlib holds already, without reading the socket or waiting.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // The lock covers only the count and is released before the handler runs.
        if (x11.xEventsQueued(display, QueuedAlready) <= 0)
            return;
    }
    // JUCE registers its handler by the socket's descriptor, so the descriptor selects it.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11.xConnectionNumber(display));
}

#else

XEventQueueWatch::XEventQueueWatch() = default;
void XEventQueueWatch::timerCallback() {}

#endif
