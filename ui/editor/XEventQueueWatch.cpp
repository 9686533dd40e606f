#include "ui/editor/XEventQueueWatch.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int periodMilliseconds = 16;
}

XEventQueueWatch::XEventQueueWatch()
{
    startTimer(periodMilliseconds);
}

XEventQueueWatch::~XEventQueueWatch()
{
    stopTimer();
}

bool XEventQueueWatch::deliverQueuedEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    auto& x11 = *juce::X11Symbols::getInstance();
    {
        // Counts what Xlib holds already, without reading the socket or waiting.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (x11.xEventsQueued(display, QueuedAlready) <= 0)
            return false;
    }
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11.xConnectionNumber(display));
    return true;
}

void XEventQueueWatch::timerCallback()
{
    deliverQueuedEvents();
}

#else

XEventQueueWatch::XEventQueueWatch() = default;
XEventQueueWatch::~XEventQueueWatch() = default;
bool XEventQueueWatch::deliverQueuedEvents()
{
    return false;
}
void XEventQueueWatch::timerCallback() {}

#endif
