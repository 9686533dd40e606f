#include "support/ClapTestHost.h"
#include "plugin/clap/ClapParameterOutbox.h"

#include <gtest/gtest.h>

namespace
{
using Event = ClapOutputEvents::Event;

std::vector<std::pair<uint16_t, clap_id>> kinds(const std::vector<Event>& events)
{
    std::vector<std::pair<uint16_t, clap_id>> result;
    for (const auto& event : events)
        result.emplace_back(event.type, event.parameter);
    return result;
}

constexpr uint16_t begin = CLAP_EVENT_PARAM_GESTURE_BEGIN;
constexpr uint16_t value = CLAP_EVENT_PARAM_VALUE;
constexpr uint16_t end = CLAP_EVENT_PARAM_GESTURE_END;
} // namespace

TEST(ClapParameterOutbox, ValueAloneGoesOutOnce)
{
    ClapParameterOutbox outbox({ 10, 20, 30 });
    EXPECT_FALSE(outbox.hasPending());
    outbox.valueChanged(1, 0.25);
    outbox.valueChanged(1, 0.5); // the latest value wins
    EXPECT_TRUE(outbox.hasPending());
    ClapOutputEvents out;
    outbox.drain(out.get(), 0);
    ASSERT_EQ(out.received.size(), 1u);
    EXPECT_EQ(out.received[0].type, value);
    EXPECT_EQ(out.received[0].parameter, 20u);
    EXPECT_EQ(out.received[0].value, 0.5);
    EXPECT_FALSE(outbox.hasPending());
    outbox.drain(out.get(), 0);
    EXPECT_EQ(out.received.size(), 1u);
}

// A gesture made entirely between two drains still reaches the host as begin, value, end.
TEST(ClapParameterOutbox, ShortGestureKeepsItsOrder)
{
    ClapParameterOutbox outbox({ 10, 20 });
    outbox.gestureBegan(0);
    outbox.valueChanged(0, 1.0);
    outbox.gestureEnded(0);
    ClapOutputEvents out;
    outbox.drain(out.get(), 0);
    const std::vector<std::pair<uint16_t, clap_id>> expected{ { begin, 10 }, { value, 10 }, { end, 10 } };
    EXPECT_EQ(kinds(out.received), expected);
}

// A gesture that spans several drains opens once, sends each value, and closes when it ends.
TEST(ClapParameterOutbox, LongGestureSpansDrains)
{
    ClapParameterOutbox outbox({ 10, 20 });
    ClapOutputEvents out;
    outbox.gestureBegan(1);
    outbox.valueChanged(1, 0.1);
    outbox.drain(out.get(), 0);
    outbox.valueChanged(1, 0.2);
    outbox.drain(out.get(), 0);
    outbox.gestureEnded(1);
    outbox.drain(out.get(), 0);
    const std::vector<std::pair<uint16_t, clap_id>> expected{
        { begin, 20 }, { value, 20 }, { value, 20 }, { end, 20 }
    };
    EXPECT_EQ(kinds(out.received), expected);
}

// When the host's list refuses events, nothing is lost: the next drain sends them.
TEST(ClapParameterOutbox, RefusedEventsWaitForTheNextDrain)
{
    ClapParameterOutbox outbox({ 10 });
    ClapOutputEvents out;
    out.refuse = true;
    outbox.gestureBegan(0);
    outbox.valueChanged(0, 0.75);
    outbox.gestureEnded(0);
    outbox.drain(out.get(), 0);
    EXPECT_TRUE(outbox.hasPending());
    out.refuse = false;
    outbox.drain(out.get(), 0);
    ASSERT_FALSE(out.received.empty());
    EXPECT_EQ(out.received.back().type, value);
    EXPECT_EQ(out.received.back().value, 0.75);

    outbox.drain(nullptr, 0);    // no list: nothing happens
    outbox.valueChanged(5, 1.0); // an index past the end is ignored
    EXPECT_FALSE(outbox.hasPending());
}
