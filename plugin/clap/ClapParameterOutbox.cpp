/*
 * A lock-free mailbox between the code that changes parameters, through value changes and gesture
 * begins and ends, and the caller of drain, which turns them into events on the host's output
 * list. Each parameter has a slot of atomics: producers store values and set pending flags with
 * release order, and drain consumes them with acq_rel exchanges. Between drains only the latest
 * value per parameter is kept. anyPending lets drain skip the scan when nothing has happened.
 * hostGestureOpen is read and written only by drain.
 */
#include "plugin/clap/ClapParameterOutbox.h"

ClapParameterOutbox::ClapParameterOutbox(std::vector<clap_id> parameterIds)
    : ids(std::move(parameterIds)), slots(std::make_unique<Slot[]>(ids.size()))
{
}

void ClapParameterOutbox::valueChanged(size_t index, double plainValue)
{
    // Out-of-range indices are ignored, as in the two gesture methods.
    if (index >= ids.size())
        return;
    slots[index].value.store(plainValue, std::memory_order_relaxed);
    // The release store comes after the value store, so a drain that sees the flag also sees the
    // value. A later value overwrites one not yet sent.
    slots[index].valuePending.store(true, std::memory_order_release);
    anyPending.store(true, std::memory_order_release);
}

void ClapParameterOutbox::gestureBegan(size_t index)
{
    if (index >= ids.size())
        return;
    slots[index].gestureActive.store(true, std::memory_order_relaxed);
    // beginPending remembers the begin even if the gesture ends before the next drain. Example:
    // begin then end before a drain gives began true and active false, so that drain sends the
    // begin, any value, and then the end.
    slots[index].beginPending.store(true, std::memory_order_release);
    anyPending.store(true, std::memory_order_release);
}

void ClapParameterOutbox::gestureEnded(size_t index)
{
    if (index >= ids.size())
        return;
    // An end needs no flag of its own, because drain sees gestureActive false.
    slots[index].gestureActive.store(false, std::memory_order_release);
    anyPending.store(true, std::memory_order_release);
}

bool ClapParameterOutbox::push(const clap_output_events_t* out, uint16_t type, size_t index, uint32_t time,
                               double value) const
{
    if (type == CLAP_EVENT_PARAM_VALUE)
    {
        clap_event_param_value_t event{};
        event.header = { sizeof(event), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
        event.param_id = ids[index];
        // -1 in these fields is a wildcard: the value applies to every note, port, channel and
        // key.
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = value;
        // try_push returns false when the host's list cannot take the event.
        return out->try_push(out, &event.header);
    }
    clap_event_param_gesture_t event{};
    event.header = { sizeof(event), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    event.param_id = ids[index];
    return out->try_push(out, &event.header);
}

void ClapParameterOutbox::drain(const clap_output_events_t* out, uint32_t time)
{
    // The flag is cleared before the scan, so anything arriving during the scan sets it again and
    // is picked up on the next drain.
    if (out == nullptr || out->try_push == nullptr || !anyPending.exchange(false, std::memory_order_acq_rel))
        return;

    for (size_t index = 0; index < ids.size(); ++index)
    {
        auto& slot = slots[index];
        const bool began = slot.beginPending.exchange(false, std::memory_order_acq_rel);
        const bool active = slot.gestureActive.load(std::memory_order_acquire);
        // At most one begin reaches the host per gesture. If the push fails, hostGestureOpen stays
        // false and the begin can be sent again later.
        if ((began || active) && !slot.hostGestureOpen)
            slot.hostGestureOpen = push(out, CLAP_EVENT_PARAM_GESTURE_BEGIN, index, time, 0.0);

        if (slot.valuePending.exchange(false, std::memory_order_acq_rel))
        {
            if (!push(out, CLAP_EVENT_PARAM_VALUE, index, time, slot.value.load(std::memory_order_relaxed)))
            {
                // The host's list is full: keep the value for the next call.
                slot.valuePending.store(true, std::memory_order_release);
                anyPending.store(true, std::memory_order_release);
            }
        }

        // An end is sent only for a gesture whose begin reached the host. Every event in one drain
        // carries the same time.
        if (!slot.gestureActive.load(std::memory_order_acquire) && slot.hostGestureOpen)
            slot.hostGestureOpen = !push(out, CLAP_EVENT_PARAM_GESTURE_END, index, time, 0.0);
        // A failed end keeps the gesture open and keeps anyPending set, so the next drain tries
        // the end again.
        if (slot.hostGestureOpen && !slot.gestureActive.load(std::memory_order_acquire))
            anyPending.store(true, std::memory_order_release);
    }
}
