#include "ui/editor/XErrorGuard.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<XErrorHandler> previousHandler{ nullptr };
std::atomic<::Display*> ownDisplay{ nullptr };

int onXError(::Display* display, XErrorEvent* event)
{
    if (display != nullptr && display == ownDisplay.load())
    {
        std::fprintf(stderr, "tessel: X error %d on request %d.%d ignored\n", static_cast<int>(event->error_code),
                     static_cast<int>(event->request_code), static_cast<int>(event->minor_code));
        return 0;
    }
    const auto previous = previousHandler.load();
    return previous != nullptr ? previous(display, event) : 0;
}

// Installed with the first editor and kept while the module is loaded (JUCE's windows outlive the editor, and their
// events arrive after it has gone); put back when the module is unloaded, if it is still ours.
struct Installation
{
    using SetHandler = XErrorHandler (*)(XErrorHandler);

    void install(SetHandler set)
    {
        if (setHandler != nullptr)
            return;
        setHandler = set;
        previousHandler = set(onXError);
    }

    ~Installation()
    {
        if (setHandler == nullptr)
            return;
        const auto current = setHandler(previousHandler.load());
        if (current != onXError)
            setHandler(current); // someone else's handler came after ours: it stays
    }

    SetHandler setHandler = nullptr;
};

Installation installation;
} // namespace

XErrorGuard::XErrorGuard()
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return;
    ownDisplay = windowSystem->getDisplay();
    installation.install(juce::X11Symbols::getInstance()->xSetErrorHandler);
}

XErrorGuard::~XErrorGuard() = default;

#else

XErrorGuard::XErrorGuard() = default;
XErrorGuard::~XErrorGuard() = default;

#endif
