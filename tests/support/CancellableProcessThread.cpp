#include "support/CancellableProcessThread.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
struct Job
{
    const CancellableProcessing* processing;
    std::atomic<long> calls{ 0 };  // raised just before each call into the plug-in
    std::atomic<long> blocks{ 0 }; // raised after each
};

// No objects with destructors, and not noexcept: its frame unwinds from any instruction.
void* processUntilCancelled(void* argument)
{
    auto* job = static_cast<Job*>(argument);
    pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
    if (job->processing->startThread != nullptr)
        job->processing->startThread(job->processing->context);
    for (;;)
    {
        job->calls.fetch_add(1, std::memory_order_release);
        job->processing->processBlock(job->processing->context);
        job->blocks.fetch_add(1, std::memory_order_release);
    }
    return nullptr;
}
} // namespace

int cancelWhileProcessing(const CancellableProcessing& processing, int trials)
{
    // First a few blocks on the calling thread, with pauses: a plug-in that builds part of its working storage off
    // the audio thread does less per block until it has it, and the trials are to find the thread at work.
    for (int block = 0; block < 20; ++block)
    {
        processing.processBlock(processing.context);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    int cancelled = 0;
    for (int trial = 0; trial < trials; ++trial)
    {
        Job job{ &processing };
        pthread_t thread;
        if (pthread_create(&thread, nullptr, processUntilCancelled, &job) != 0)
            return cancelled;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (job.blocks.load(std::memory_order_acquire) < 3 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (trial % 2 == 0)
        {
            // A different moment of the block in each of these trials.
            std::this_thread::sleep_for(std::chrono::microseconds((trial * 173) % 1500));
        }
        else
        {
            // Just as the thread calls into the plug-in: the cancel is asked for while the thread is still in the
            // host's code, and the signal that carries it arrives once the thread is inside the plug-in.
            const long calls = job.calls.load(std::memory_order_acquire);
            while (job.calls.load(std::memory_order_acquire) == calls && std::chrono::steady_clock::now() < giveUp)
            {
            }
        }
        pthread_cancel(thread);
        // The thread's loop never returns: it ends only by the cancel. (Which result the thread then leaves depends
        // on where the cancel acted: the C library here leaves none when it acts as the thread enables its
        // cancellation again.) A cancel that never acts leaves the thread running, and the trials end there.
        timespec deadline{};
        clock_gettime(CLOCK_REALTIME, &deadline);
        deadline.tv_sec += 30;
        if (pthread_timedjoin_np(thread, nullptr, &deadline) != 0)
            return cancelled;
        ++cancelled;
    }
    return cancelled;
}
