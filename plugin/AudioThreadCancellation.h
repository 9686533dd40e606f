#pragma once

#include <type_traits>
#include <utility>

#if !defined(_WIN32)
#include <pthread.h>
#endif

// Held by each format's process entry (the LV2 and VST3 wrappers' patched copies, the CLAP adapter).
//
// Some hosts process on a thread that another thread may cancel at any instruction. JACK makes its client threads
// asynchronously cancellable, and when a host deactivates its JACK client, JACK cancels the client's process thread
// wherever it is; a host that runs plug-ins in its process callback may be inside one then. Cancelled inside the
// plug-in, the thread would unwind through frames that cannot be left that way (a noexcept function, a running
// destructor, or any instruction between two calls of a function that has clean-ups), and the C++ runtime would
// end the host with std::terminate. While the plug-in processes, its thread's cancellation waits: a cancel that
// arrives meanwhile takes effect as the call returns, from the plug-in's entry point into the host's own frames.
// Both the cancel state (disabled) and the cancel type (deferred) are held: the C library here acts on the signal
// that carries an asynchronous cancel whenever the thread's type is asynchronous, whatever its state, and the signal
// of a cancel asked for just before the thread entered the plug-in arrives once it is inside.
// Setting the thread's cancel state and type is a few atomic operations, with no system call and no lock. Windows hosts do
// not cancel their threads so: there it does nothing.
namespace AudioThreadCancellation
{
struct Previous
{
    int state = 0;
    int type = 0;
};

// Makes the calling thread's cancellation wait; returns what release() restores. The type first: from then on a
// cancel's signal only marks the thread. Not noexcept: until the type is set, a cancel can act inside the first
// call, and a noexcept frame around it would end the program.
inline Previous hold()
{
    Previous previous;
#if !defined(_WIN32)
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &previous.type);
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous.state);
#endif
    return previous;
}

// Restores what hold() returned, the type last. Where a cancel arrived meanwhile and the thread is cancelled
// asynchronously, the thread unwinds from inside this call: it is never called from a destructor or a noexcept
// function, nor while a lock is held.
inline void release(Previous previous)
{
#if !defined(_WIN32)
    pthread_setcancelstate(previous.state, nullptr);
    pthread_setcanceltype(previous.type, nullptr);
#else
    (void)previous;
#endif
}

// Runs the held call in a frame of its own: its clean-ups and exception handling never become the entry point's.
// A function with clean-ups carries a table of the calls it can be left from, and an unwind that starts at any
// other of its instructions ends the program; a cancel that comes just before hold() or just after release() acts
// at such an instruction of the entry point.
template <typename Call>
[[gnu::noinline]] decltype(auto) callHeld(Call& call)
{
    return call();
}

// Runs a call of the host's into the plug-in with the calling thread's cancellation waiting, and returns its result.
// Whatever the call does, the function that calls this (the entry point) keeps no clean-ups of its own, so that a
// cancel can unwind from any of its instructions outside the held call.
template <typename Call>
decltype(auto) hold(Call&& call)
{
    const auto previous = hold();
    if constexpr (std::is_void_v<std::invoke_result_t<Call>>)
    {
        callHeld(call);
        release(previous);
    }
    else
    {
        auto result = callHeld(call);
        release(previous);
        return result;
    }
}
} // namespace AudioThreadCancellation
