// Builds a MotionNotify by hand for the component's native X window and sends it over JUCE's own
// display connection while holding JUCE's X lock, then syncs so the event is read into Xlib's
// queue rather than left on the socket. The result tells whether it is waiting there.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "support/XEventQueue.h"

namespace xqueue
{
bool queueUnseenMotion(const juce::Component& component, juce::Point<int> local)
{
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    // A component that is not on the desktop has no peer, and without an X window system instance
    // there is no connection to send on.
    if (peer == nullptr || display == nullptr)
        return false;
    const auto window = static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer->getNativeHandle()));
    const auto inPeer = peer->getComponent().getLocalPoint(&component, local);
    const auto onScreen = component.localPointToGlobal(local);

    auto& x11 = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display;
    event.xmotion.window = window;
    event.xmotion.root = x11.xRootWindow(display, x11.xDefaultScreen(display));
    event.xmotion.x = inPeer.x;
    event.xmotion.y = inPeer.y;
    event.xmotion.x_root = onScreen.x;
    event.xmotion.y_root = onScreen.y;
    event.xmotion.same_screen = True;
    if (x11.xSendEvent(display, window, False, PointerMotionMask, &event) == 0)
        return false;
    // The server answers the round trip after it has sent the event: Xlib reads both and keeps the event.
    x11.xSync(display, False);
    // QueuedAlready counts only what Xlib already holds, without reading the socket or flushing.
    return x11.xEventsQueued(display, QueuedAlready) > 0;
}
} // namespace xqueue
