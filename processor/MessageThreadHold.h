#pragma once

#include <juce_events/juce_events.h>

#include <optional>

// Holds JUCE's message thread between two of its callbacks, so that code on another thread can build or tear down
// what that thread's timers and messages use (the parameter tree's writer, the preset manager's tree listener and
// its posted reports). Does nothing on the message thread itself, where nothing else can run meanwhile, nor
// without a message manager. A hold taken again on the thread that has it is a no-op.
//
// Plug-in wrappers call in on the host's threads while JUCE's messages run on a thread of JUCE's own (LV2 and
// VST3 on Linux, until an editor ties JUCE to the host's loop). JUCE's timers stop without waiting for a callback
// that is running, and the parameter tree's callback starts its timer again when it ends: torn down without a
// hold, the processor can free what a running callback still uses, and leave a timer behind that calls into
// freed memory.
class MessageThreadHold
{
public:
    // Takes the hold at once.
    MessageThreadHold() { take(); }

    void take()
    {
        if (lock.has_value())
            return;
        if (auto* manager = juce::MessageManager::getInstanceWithoutCreating();
            manager != nullptr && !manager->isThisTheMessageThread())
            lock.emplace();
    }

    void release() { lock.reset(); }

private:
    std::optional<juce::MessageManagerLock> lock;
};
