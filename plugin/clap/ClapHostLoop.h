#pragma once

#include "plugin/clap/ClapHost.h"

#include <memory>
#include <vector>

// Runs JUCE's Linux message loop on the host's main thread while an editor is open: JUCE's own message thread is
// stopped, the host's main thread becomes JUCE's message thread, and JUCE's messages, timers and X11 events are
// dispatched from the host's timer (timer-support) and from the host's watch on JUCE's file descriptors
// (posix-fd-support). When the last loop goes, JUCE's own message thread starts again. On Windows JUCE's messages
// and timers travel through a hidden window of the host's main thread, which the host's own message loop serves.
class ClapHostLoop
{
public:
    // [main-thread]
    explicit ClapHostLoop(const ClapHost& host);
    ~ClapHostLoop();

    // Whether the host drives this loop at all (a timer or the file descriptors are registered).
    bool isDriven() const;

    void onTimer(clap_id timerId);
    void onFd(int fd);

    // Dispatches every JUCE message waiting now.
    void dispatchPending();

    // Starts JUCE for one plug-in instance (shared by all of them): its initialiser and its own message thread,
    // which runs JUCE's messages while no editor is open.
    static std::shared_ptr<void> startJuce();

    static constexpr uint32_t timerPeriodMs = 10;

private:
    class FdWatch;

    const ClapHost& host;
    std::shared_ptr<void> hostDrivenLoop;
    std::unique_ptr<FdWatch> fdWatch;
    clap_id timerId = CLAP_INVALID_ID;
};
