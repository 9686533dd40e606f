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
int guards = 0; // message thread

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
} // namespace

XErrorGuard::XErrorGuard()
{
    if (guards++ > 0)
        return;
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* symbols = juce::X11Symbols::getInstance();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr || symbols == nullptr)
        return;
    ownDisplay = windowSystem->getDisplay();
    previousHandler = symbols->xSetErrorHandler(onXError);
}

XErrorGuard::~XErrorGuard()
{
    if (--guards > 0 || ownDisplay.load() == nullptr)
        return;
    auto* symbols = juce::X11Symbols::getInstance();
    const auto current = symbols->xSetErrorHandler(previousHandler.load());
    if (current != onXError)
        symbols->xSetErrorHandler(current); // someone else's handler came after ours: it stays
    ownDisplay = nullptr;
}

#else

XErrorGuard::XErrorGuard() = default;
XErrorGuard::~XErrorGuard() = default;

#endif
