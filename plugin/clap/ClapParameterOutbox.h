#pragma once

#include "plugin/clap/ClapExtensions.h"

#include <atomic>
#include <memory>
#include <vector>

// Parameter changes made inside the plug-in (editor gestures, keytracking) on any thread, waiting to be sent to the
// host as output events by the next process or flush call. Writers never block or allocate; one reader at a time
// (the host never runs process and flush together) turns them into begin-gesture, value and end-gesture events.
class ClapParameterOutbox
{
public:
    explicit ClapParameterOutbox(std::vector<clap_id> parameterIds);

    void valueChanged(size_t index, double plainValue);
    void gestureBegan(size_t index);
    void gestureEnded(size_t index);

    bool hasPending() const { return anyPending.load(std::memory_order_acquire); }

    // Pushes the waiting events, all at the given sample time. [audio-thread, or main-thread while inactive]
    void drain(const clap_output_events_t* out, uint32_t time);

private:
    struct Slot
    {
        std::atomic<double> value{ 0.0 };
        std::atomic<bool> valuePending{ false };
        std::atomic<bool> beginPending{ false };
        std::atomic<bool> gestureActive{ false };
        bool hostGestureOpen = false; // reader side only
    };

    bool push(const clap_output_events_t* out, uint16_t type, size_t index, uint32_t time, double value) const;

    std::vector<clap_id> ids;
    std::unique_ptr<Slot[]> slots;
    std::atomic<bool> anyPending{ false };
};
