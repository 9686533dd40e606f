#pragma once

#include "plugin/clap/ClapExtensions.h"

#include <juce_core/juce_core.h>

// The host as the plug-in sees it: the host's callbacks and extensions, looked up once at init, and the thread
// checks that every host call goes through.
class ClapHost
{
public:
    explicit ClapHost(const clap_host_t* host);

    // Looks up the host's extensions and takes the calling thread as the main thread. [main-thread]
    void init();

    bool isMainThread() const;
    bool isAudioThread() const;

    void requestCallback() const;
    void requestRestart() const;
    void requestParameterFlush() const;
    void rescanParameterValues() const;
    void latencyChanged() const;
    bool requestResize(uint32_t width, uint32_t height) const;

    const clap_host_timer_support_t* timerSupport() const { return timers; }
    const clap_host_posix_fd_support_t* fdSupport() const { return fds; }
    const clap_host_t* raw() const { return host; }

private:
    template <typename Extension>
    const Extension* lookUp(const char* id) const;

    const clap_host_t* host;
    const clap_host_thread_check_t* threadCheck = nullptr;
    const clap_host_params_t* params = nullptr;
    const clap_host_latency_t* latency = nullptr;
    const clap_host_gui_t* gui = nullptr;
    const clap_host_timer_support_t* timers = nullptr;
    const clap_host_posix_fd_support_t* fds = nullptr;
    // JUCE's thread id is the system's own (std::this_thread under MinGW-w64 asks winpthreads, which allocates a
    // record the first time a thread it did not start asks).
    juce::Thread::ThreadID mainThread;
};
