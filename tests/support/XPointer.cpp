/*
 * Injects pointer, button and key input through XTEST on a second display connection. Each
 * function syncs after its requests, so the server has taken them before the call returns.
 */
#include "support/XPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace xinput
{
namespace
{
// A connection of its own, apart from JUCE's, opened once.
Display* display()
{
    // A static local opens the connection on first use and keeps it open; a failed open stays null
    // for good, and available reports false.
    static Display* const connection = XOpenDisplay(nullptr);
    return connection;
}

void flush()
{
    XSync(display(), False);
}
} // namespace

bool available()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display() != nullptr && XTestQueryExtension(display(), &event, &error, &major, &minor) == True;
}

void moveTo(juce::Point<int> screen)
{
    // Screen -1 makes XTEST use the screen the pointer is on.
    XTestFakeMotionEvent(display(), -1, screen.x, screen.y, CurrentTime);
    flush();
}

void moveTo(const juce::Component& component, juce::Point<int> local)
{
    moveTo(component.localPointToGlobal(local));
}

void press(int button)
{
    XTestFakeButtonEvent(display(), static_cast<unsigned int>(button), True, CurrentTime);
    flush();
}

void release(int button)
{
    XTestFakeButtonEvent(display(), static_cast<unsigned int>(button), False, CurrentTime);
    flush();
}

void click(const juce::Component& component, juce::Point<int> local)
{
    moveTo(component, local);
    press(1);
    release(1);
}

void wheel(bool up)
{
    press(up ? 4 : 5);
    release(up ? 4 : 5);
}

void key(unsigned long keysym)
{
    // A keysym that no key on the keyboard produces maps to keycode 0.
    const auto code = XKeysymToKeycode(display(), static_cast<KeySym>(keysym));
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    flush();
}
} // namespace xinput
