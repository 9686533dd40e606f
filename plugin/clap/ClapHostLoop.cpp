/*
 * Linux side of the host-driven loop. FdWatch mirrors the file descriptors of JUCE's internal
 * event loop into the host's posix-fd registrations and updates them whenever JUCE reports a
 * change. ClapHostLoop registers a host timer and owns an FdWatch; onTimer and onFd both funnel
 * into dispatchPending, which runs JUCE's host-driven event loop once.
 */
#ifndef _WIN32
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "plugin/clap/ClapHostLoop.h"

#include <algorithm>

// Keeps the host's watch list equal to the file descriptors that JUCE's event loop has registered.
class ClapHostLoop::FdWatch : private juce::LinuxEventLoopInternal::Listener
{
public:
    explicit FdWatch(const ClapHost& hostToUse) : host(hostToUse)
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
        // Picks up the descriptors JUCE had already registered before this listener existed.
        refresh();
    }

    ~FdWatch() override
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);
        // The listener is removed first, so no refresh runs while the registrations are being torn
        // down.
        for (int fd : watched)
            host.fdSupport()->unregister_fd(host.raw(), fd);
    }

    bool isWatching() const { return !watched.empty(); }

    bool isWatched(int fd) const { return std::find(watched.begin(), watched.end(), fd) != watched.end(); }

private:
    void fdCallbacksChanged() override { refresh(); }

    void refresh()
    {
        auto wanted = juce::LinuxEventLoopInternal::getRegisteredFds();
        for (auto it = watched.begin(); it != watched.end();)
        {
            // Descriptors that JUCE no longer has are unregistered from the host.
            if (std::find(wanted.begin(), wanted.end(), *it) == wanted.end())
            {
                host.fdSupport()->unregister_fd(host.raw(), *it);
                it = watched.erase(it);
            }
            else
                ++it;
        }
        for (int fd : wanted)
            if (!isWatched(fd) && host.fdSupport()->register_fd(host.raw(), fd, CLAP_POSIX_FD_READ))
                watched.push_back(fd);
    }

    const ClapHost& host;
    std::vector<int> watched;
};

std::shared_ptr<void> ClapHostLoop::startJuce()
{
    // One shared_ptr keeps both members alive. Members are destroyed in reverse order, so the
    // message thread reference goes before the initialiser shuts JUCE down.
    struct JuceRuntime
    {
        juce::ScopedJuceInitialiser_GUI initialiser;
        juce::SharedResourcePointer<juce::MessageThread> messageThread;
    };
    return std::make_shared<JuceRuntime>();
}

ClapHostLoop::ClapHostLoop(const ClapHost& hostToUse)
    : host(hostToUse), hostDrivenLoop(std::make_shared<juce::SharedResourcePointer<juce::HostDrivenEventLoop>>())
{
    if (host.timerSupport() != nullptr)
    {
        clap_id id = CLAP_INVALID_ID;
        // If registration fails, the id stays invalid and no timer is unregistered later.
        if (host.timerSupport()->register_timer(host.raw(), timerPeriodMs, &id))
            timerId = id;
    }
    if (host.fdSupport() != nullptr)
        fdWatch = std::make_unique<FdWatch>(host);
}

ClapHostLoop::~ClapHostLoop()
{
    // The fd registrations are released before the timer.
    fdWatch.reset();
    if (timerId != CLAP_INVALID_ID)
        host.timerSupport()->unregister_timer(host.raw(), timerId);
}

bool ClapHostLoop::isDriven() const
{
    // False when the host has no timer and accepted no descriptor.
    return timerId != CLAP_INVALID_ID || (fdWatch != nullptr && fdWatch->isWatching());
}

void ClapHostLoop::dispatchPending()
{
    // The cast restores the type created in the constructor.
    auto* loop = static_cast<juce::SharedResourcePointer<juce::HostDrivenEventLoop>*>(hostDrivenLoop.get());
    (*loop)->processPendingEvents();
}

void ClapHostLoop::onTimer(clap_id id)
{
    // Ids other than this loop's own timer are ignored.
    if (id == timerId && id != CLAP_INVALID_ID)
        dispatchPending();
}

void ClapHostLoop::onFd(int fd)
{
    // Descriptors this loop never registered are ignored.
    if (fdWatch != nullptr && fdWatch->isWatched(fd))
        dispatchPending();
}
#endif
