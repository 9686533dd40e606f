/*
 * Checks that findModeMuteSoloParameters fills its table with the processor's mute parameters for
 * modes A, B and C, then their solo parameters. It also checks that isModeSilenced, given that
 * table, silences a mode that is muted, or one that is not soloed while another mode is soloed.
 */
#include "processor/AudioPluginAudioProcessor.h"
#include "ui/editor/MuteSoloTable.h"

#include <gtest/gtest.h>

TEST(MuteSoloTable, FindsTheSixParametersInOrder)
{
    AudioPluginAudioProcessor processor;
    // The table's order is fixed: entries 0 to 2 are the mutes of A to C, and 3 to 5 are their
    // solos, which the loops below index as m and m + 3.
    const auto table = findModeMuteSoloParameters(processor.getApvtsInterface());
    const char* ids[] = { "Mode A Mute", "Mode B Mute", "Mode C Mute", "Mode A Solo", "Mode B Solo", "Mode C Solo" };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(table.parameters[i], processor.getApvtsInterface().getParameter(ids[i])) << ids[i];
}

TEST(MuteSoloTable, SoloAndMuteSilenceModesAsTheEngineDoes)
{
    AudioPluginAudioProcessor processor;
    const auto table = findModeMuteSoloParameters(processor.getApvtsInterface());
    struct Case
    {
        std::array<bool, 3> mute, solo;
        std::array<bool, 3> silenced;
    };
    // Each case writes all six switches afresh. For example, only B soloed silences A and C but
    // leaves B sounding, and A both muted and soloed is silent while B and C are silenced by A's
    // solo.
    const Case cases[] = {
        { { false, false, false }, { false, false, false }, { false, false, false } },
        { { false, true, false }, { false, false, false }, { false, true, false } },
        { { false, false, false }, { false, true, false }, { true, false, true } },
        { { false, false, false }, { true, false, true }, { false, true, false } },
        { { true, false, false }, { true, false, false }, { true, true, true } }, // a muted solo mode stays silent
        { { false, false, true }, { false, false, false }, { false, false, true } },
    };
    for (const auto& c : cases)
    {
        for (size_t m = 0; m < 3; ++m)
        {
            table.parameters[m]->setValueNotifyingHost(c.mute[m] ? 1.0f : 0.0f);
            table.parameters[m + 3]->setValueNotifyingHost(c.solo[m] ? 1.0f : 0.0f);
        }
        for (std::uint64_t m = 0; m < 3; ++m)
            EXPECT_EQ(isModeSilenced(table, m), c.silenced[m]) << "mode " << m;
    }

    // An empty entry counts as off.
    MuteSoloTable partial = table;
    // Only B's solo is on, and B's mute is still off from the last case. The full table sees a
    // solo and silences A. The partial table, missing that entry, sees no solo at all, so A
    // sounds.
    partial.parameters[4] = nullptr;
    table.parameters[4]->setValueNotifyingHost(1.0f);
    table.parameters[0]->setValueNotifyingHost(0.0f);
    table.parameters[3]->setValueNotifyingHost(0.0f);
    table.parameters[5]->setValueNotifyingHost(0.0f);
    table.parameters[2]->setValueNotifyingHost(0.0f);
    EXPECT_FALSE(isModeSilenced(partial, 0));
    EXPECT_TRUE(isModeSilenced(table, 0));
}
