#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The X server's own pointer and keyboard, driven through its XTEST extension, so that events reach the windows
// through the window system as a person's do (enter and leave, grabs, focus). All functions run on the message
// thread and return after the server has taken the request; the events still have to be dispatched by the
// message loop.
namespace xinput
{
// True when the display offers XTEST.
bool available();
// Moves the pointer to a point on the screen (JUCE's logical desktop coordinates, scale 1).
void moveTo(juce::Point<int> screen);
// Moves the pointer to a point of a component on screen.
void moveTo(const juce::Component& component, juce::Point<int> local);
void press(int button = 1);
void release(int button = 1);
// Moves there, presses and releases the left button.
void click(const juce::Component& component, juce::Point<int> local);
// Sends one wheel notch up (button 4) or down (button 5).
void wheel(bool up);
// Presses and releases the key of an X keysym (for example XK_Escape).
void key(unsigned long keysym);
} // namespace xinput
