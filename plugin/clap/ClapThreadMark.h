#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// Marks the one thread that is inside some call of an instance (process or flush, applying the host's values), so
// that callbacks further down the same call can tell that they run inside it. Only one thread at a time makes such a
// call, so one thread id in an atomic is enough: a thread-local would be made with malloc when a host's new audio
// thread first touches it, where the compiler only emulates thread-locals (MinGW-w64).
class ClapThreadMark
{
public:
    bool isThisThread() const { return thread.load() == juce::Thread::getCurrentThreadId(); }

    // Marks the calling thread until the scope ends; a scope inside another on the same thread leaves the mark.
    class Scope
    {
    public:
        explicit Scope(ClapThreadMark& markToSet)
            : mark(markToSet), previous(mark.thread.exchange(juce::Thread::getCurrentThreadId()))
        {
        }

        ~Scope() { mark.thread.store(previous); }

        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ClapThreadMark& mark;
        juce::Thread::ThreadID previous;
    };

private:
    std::atomic<juce::Thread::ThreadID> thread{ nullptr };
};
