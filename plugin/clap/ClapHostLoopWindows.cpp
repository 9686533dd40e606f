#ifdef _WIN32
#include <juce_gui_basics/juce_gui_basics.h>

#include "plugin/clap/ClapHostLoop.h"

#include <windows.h>

// Windows has no file descriptors to watch.
class ClapHostLoop::FdWatch
{
};

std::shared_ptr<void> ClapHostLoop::startJuce()
{
    // Started on the host's main thread (the plug-in's init), which thereby becomes JUCE's message thread: JUCE's
    // hidden message window belongs to it and the host's message loop dispatches its messages and timer callbacks.
    return std::make_shared<juce::ScopedJuceInitialiser_GUI>();
}

ClapHostLoop::ClapHostLoop(const ClapHost& hostToUse) : host(hostToUse) {}

ClapHostLoop::~ClapHostLoop() = default;

bool ClapHostLoop::isDriven() const
{
    return true;
}

void ClapHostLoop::dispatchPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void ClapHostLoop::onTimer(clap_id) {}

void ClapHostLoop::onFd(int) {}
#endif
