#pragma once

// Once an editor has opened, an X error raised on the plug-in's own connection to the X server is written to the error
// stream and otherwise ignored, instead of reaching the host's error handler or, in a host that installed none,
// Xlib's default one, which ends the host's process. Such errors come from requests about windows of other clients
// that are gone by the time the server looks at them (JUCE asks for the window tree above whichever window has the
// keyboard focus, and that window may belong to another program that is just closing it): they are harmless to the
// plug-in and must never take the host down. Errors on the host's own connections still reach the handler that was
// installed before. The first editor installs the handler, which stays while the plug-in's module is loaded; the
// handler installed before is put back when the module is unloaded, if nothing replaced ours in between. Message
// thread. Does nothing outside X11.
class XErrorGuard
{
public:
    XErrorGuard();
    ~XErrorGuard();
    XErrorGuard(const XErrorGuard&) = delete;
    XErrorGuard& operator=(const XErrorGuard&) = delete;
};
