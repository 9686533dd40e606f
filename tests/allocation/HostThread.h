#pragma once

#include "support/AllocationCounter.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>

// Heap calls counted on a thread while it did one piece of work.
struct HeapCalls
{
    std::size_t allocations = 0;
    std::size_t bytes = 0;
    std::size_t releases = 0;

    bool none() const { return allocations == 0 && releases == 0; }

    HeapCalls& operator+=(const HeapCalls& other)
    {
        allocations += other.allocations;
        bytes += other.bytes;
        releases += other.releases;
        return *this;
    }

    friend std::ostream& operator<<(std::ostream& out, const HeapCalls& calls)
    {
        return out << calls.allocations << " allocations (" << calls.bytes << " bytes) and " << calls.releases
                   << " releases";
    }
};

// One of the host's own threads (its audio thread, or the thread that automates parameters): runs one piece of
// work at a time, started from the test's thread, and counts the heap calls the work makes on this thread. The
// handing over itself is not counted.
class HostThread
{
public:
    HostThread() : thread([this] { loop(); }) {}

    ~HostThread()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }

    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;

    // Starts the work; the caller may keep its own thread busy (its message loop) until finished().
    void start(std::function<void()> newWork)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        work = std::move(newWork);
        done = false;
        changed.notify_all();
    }

    bool finished()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return done;
    }

    // Waits until the started work is done and returns what it called.
    HeapCalls wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return done; });
        return counted;
    }

    HeapCalls run(std::function<void()> newWork)
    {
        start(std::move(newWork));
        return wait();
    }

    std::thread::id id() const { return thread.get_id(); }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (true)
        {
            changed.wait(lock, [this] { return stopping || work != nullptr; });
            if (stopping)
                return;
            auto current = std::move(work);
            work = nullptr;
            lock.unlock();
            HeapCalls calls;
            {
                const ScopedAllocationCount count;
                current();
                calls = { count.count(), count.bytes(), count.releases() };
            }
            current = nullptr; // its captures are released outside the count
            lock.lock();
            counted = calls;
            done = true;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> work;
    HeapCalls counted;
    bool done = true;
    bool stopping = false;
    std::thread thread;
};
