#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace juce
{
// JUCE's own step of its message loop (declared inside juce_events, not in its headers).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// Runs the message loop on the calling (message) thread until `done` returns true or the limit passes; returns
// `done()`. Waits for asynchronous work end as soon as the work is seen, so the limit can be generous. Unlike
// runDispatchLoop with a timed stopDispatchLoop, it can be used any number of times in one process.
inline bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return done();
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Delivers every message posted so far (messages arrive in the order they were posted); returns false if that
// took longer than the limit.
inline bool deliverPostedMessages(int timeoutMs = 10000)
{
    auto reached = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([reached] { reached->store(true); });
    return pumpMessagesUntil([reached] { return reached->load(); }, timeoutMs);
}
