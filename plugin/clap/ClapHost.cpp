/*
 * Wraps the host's pointer so that each call into the host first checks for a missing callback or
 * extension table and otherwise does nothing or returns false. init fetches the extension tables
 * once and drops the thread-check, timer and fd tables whose required functions are null. As a
 * result, timerSupport and fdSupport return either null or a table whose register and unregister
 * functions are set, and the thread checks may call the host unchecked. The thread checks prefer
 * the host's answer and otherwise fall back to the thread id recorded at construction or at init.
 */
#include "plugin/clap/ClapHost.h"

// Until init runs, the constructing thread counts as the main thread.
ClapHost::ClapHost(const clap_host_t* hostToUse) : host(hostToUse), mainThread(juce::Thread::getCurrentThreadId()) {}

template <typename Extension>
const Extension* ClapHost::lookUp(const char* id) const
{
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;
    return static_cast<const Extension*>(host->get_extension(host, id));
}

void ClapHost::init()
{
    // The thread that calls init replaces the constructing thread as the main thread.
    mainThread = juce::Thread::getCurrentThreadId();
    threadCheck = lookUp<clap_host_thread_check_t>(CLAP_EXT_THREAD_CHECK);
    if (threadCheck != nullptr && (threadCheck->is_main_thread == nullptr || threadCheck->is_audio_thread == nullptr))
        threadCheck = nullptr;
    params = lookUp<clap_host_params_t>(CLAP_EXT_PARAMS);
    latency = lookUp<clap_host_latency_t>(CLAP_EXT_LATENCY);
    gui = lookUp<clap_host_gui_t>(CLAP_EXT_GUI);
    timers = lookUp<clap_host_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    if (timers != nullptr && (timers->register_timer == nullptr || timers->unregister_timer == nullptr))
        timers = nullptr;
    fds = lookUp<clap_host_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT);
    if (fds != nullptr && (fds->register_fd == nullptr || fds->unregister_fd == nullptr))
        fds = nullptr;
}

bool ClapHost::isMainThread() const
{
    if (threadCheck != nullptr)
        return threadCheck->is_main_thread(host);
    // Without thread-check, only the thread recorded as the main thread counts.
    return juce::Thread::getCurrentThreadId() == mainThread;
}

bool ClapHost::isAudioThread() const
{
    // Without the host's word any thread may be its audio thread (an offline host may process on its main thread).
    if (threadCheck != nullptr)
        return threadCheck->is_audio_thread(host);
    return true;
}

void ClapHost::requestCallback() const
{
    if (host != nullptr && host->request_callback != nullptr)
        host->request_callback(host);
}

void ClapHost::requestRestart() const
{
    if (host != nullptr && host->request_restart != nullptr)
        host->request_restart(host);
}

void ClapHost::requestParameterFlush() const
{
    // The params table may exist yet lack this function.
    if (params != nullptr && params->request_flush != nullptr)
        params->request_flush(host);
}

void ClapHost::rescanParameterValues() const
{
    if (params != nullptr && params->rescan != nullptr)
        params->rescan(host, CLAP_PARAM_RESCAN_VALUES);
}

void ClapHost::latencyChanged() const
{
    if (latency != nullptr && latency->changed != nullptr)
        latency->changed(host);
}

bool ClapHost::requestResize(uint32_t width, uint32_t height) const
{
    // False both when the host lacks the gui extension and when it refuses the size.
    return gui != nullptr && gui->request_resize != nullptr && gui->request_resize(host, width, height);
}
