/*
 * Checks that the snapshot readers copy every value out of the atomics behind a set of raw
 * parameter pointers and convert it to each field's type. Each pointer is bound to its own atomic
 * holding a distinct number, so a field read through the wrong pointer shows up as a wrong value.
 * The expectations also fix the conversions: 0.5 reads as off and 0.51 as on, integer fields
 * truncate (2.9 gives 2), and sample rate and tempo pass straight through.
 */
#include "processor/parameters/ParameterSnapshotReader.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>

namespace
{
// Atomics for raw-value pointers, each holding a value that identifies it.
template <size_t count>
struct AtomicValues
{
    // Atomics cannot be copied or moved, so they live in a fixed array and callers receive
    // pointers into it.
    std::array<std::atomic<float>, count> slots;
    // Index of the next free slot; the template count must cover every bind call made on this
    // object.
    size_t next = 0;

    // Stores the value, hands the slot's address to the caller's pointer, then advances to the
    // next slot.
    void bind(std::atomic<float>*& pointer, float value)
    {
        slots[next].store(value);
        pointer = &slots[next++];
    }
};
} // namespace

TEST(ReadParameterSnapshot, ReadsEveryValueThroughItsPointer)
{
    // One atomic per pointer, each holding a value that identifies it.
    AtomicValues<11 + 3 * numModeParameters> values;
    ParameterPointers pointers;
    // Forwards to values.bind, so the macro expansion below can call a plain bind.
    const auto bind = [&](std::atomic<float>*& pointer, float value) { values.bind(pointer, value); };
    bind(pointers.inGain, -3.0f);
    bind(pointers.outGain, 4.0f);
    bind(pointers.truePeakClip, 1.0f);
    bind(pointers.processingMode, 1.0f);
    bind(pointers.bypass, 0.5f); // exactly 0.5 reads as off
    bind(pointers.bypassChA, 0.51f);
    bind(pointers.bypassChB, 0.0f);
    bind(pointers.mix, 0.25f);
    bind(pointers.phase, 2.9f);
    bind(pointers.diff, 1.0f);
    bind(pointers.oversampling, 3.0f);
    // Mode bases sit one hundred apart: mode A gets 101, 102 and so on, mode B starts at 201 and
    // mode C at 301. Any value therefore names both its mode and its position in the field table.
    float modeBase = 100.0f;
    for (auto* mode : { &pointers.modeA, &pointers.modeB, &pointers.modeC })
    {
        float value = modeBase;
// Expands to one bind per mode field in table order. The value is pre-incremented, so the first
// field gets base plus one.
#define TESSEL_BIND_MODE_POINTER(field, suffix, hostSuffix, linked) bind(mode->field, value += 1.0f);
        TESSEL_MODE_PARAMETERS(TESSEL_BIND_MODE_POINTER)
#undef TESSEL_BIND_MODE_POINTER
        modeBase += 100.0f;
    }

    const auto s = readParameterSnapshot(pointers, 88200.0f, 97.0f);
    EXPECT_FLOAT_EQ(s.inGain, -3.0f);
    EXPECT_FLOAT_EQ(s.outGain, 4.0f);
    EXPECT_EQ(s.truePeakClip, 1);
    EXPECT_TRUE(s.midSide);
    EXPECT_FALSE(s.bypass);
    EXPECT_TRUE(s.bypassChannelA);
    EXPECT_FALSE(s.bypassChannelB);
    EXPECT_FLOAT_EQ(s.mix, 0.25f);
    // 2.9 truncates to 2 rather than rounding to 3.
    EXPECT_EQ(s.phase, 2);
    EXPECT_TRUE(s.diff);
    EXPECT_EQ(s.oversampling, 3);
    EXPECT_FLOAT_EQ(s.sampleRate, 88200.0f);
    EXPECT_FLOAT_EQ(s.tempo, 97.0f);

    // Mode B's values run from 201 ("Freq") to 248 ("Channel") in table order.
    const auto& b = s.modes[1];
    EXPECT_FLOAT_EQ(b.freq, 201.0f);
    EXPECT_FLOAT_EQ(b.q, 202.0f);
    EXPECT_EQ(b.slope, 203);
    EXPECT_EQ(b.timeMode, 204);
    EXPECT_EQ(b.noteValue, 205);
    EXPECT_EQ(b.noteModifier, 206);
    EXPECT_FLOAT_EQ(b.freeTime, 207.0f);
    EXPECT_FLOAT_EQ(b.feedback, 208.0f);
    EXPECT_FLOAT_EQ(b.gain, 209.0f);
    EXPECT_EQ(b.delayType, 210);
    EXPECT_EQ(b.character, 211);
    EXPECT_FLOAT_EQ(b.characterValues.tubeInput, 212.0f);
    EXPECT_FLOAT_EQ(b.characterValues.bitcrusherMix, 229.0f);
    EXPECT_FLOAT_EQ(b.characterValues.flutterMix, 242.0f);
    EXPECT_FLOAT_EQ(b.balance, 243.0f);
    EXPECT_FLOAT_EQ(b.pingPan, 244.0f);
    EXPECT_FLOAT_EQ(b.pongPan, 245.0f);
    // Solo and mute hold 246 and 247, far above 0.5, so both read as on.
    EXPECT_TRUE(b.solo);
    EXPECT_TRUE(b.mute);
    EXPECT_EQ(b.channel, 248);
    EXPECT_FLOAT_EQ(s.modes[0].freq, 101.0f);
    // Mode C's character block starts at 312, so chorus mix at 339 is the value at index 27 of
    // that block.
    EXPECT_FLOAT_EQ(s.modes[2].characterValues.chorusMix, 339.0f);

    // The character block holds the 31 values in table order.
    const auto* first = &b.characterValues.tubeInput;
    for (int i = 0; i < 31; ++i)
        EXPECT_FLOAT_EQ(first[i], 212.0f + static_cast<float>(i)) << "character value " << i;
}

TEST(ReadKeytrackingSettings, ReadsEverySettingThroughItsPointer)
{
    AtomicValues<6> values;
    KeytrackingParameterPointers pointers;
    const auto bind = [&](std::atomic<float>*& pointer, float value) { values.bind(pointer, value); };
    bind(pointers.enabled, 0.51f);
    bind(pointers.pitchBendUp, 7.9f);
    bind(pointers.pitchBendDown, 24.0f);
    bind(pointers.offset, -12.5f);
    bind(pointers.noteOffset, -3.0f);
    bind(pointers.notesPerOctave, 19.0f);

    auto settings = readKeytrackingSettings(pointers);
    EXPECT_TRUE(settings.enabled);
    // 7.9 truncates to 7 in the integer field.
    EXPECT_EQ(settings.pitchBendUp, 7);
    EXPECT_EQ(settings.pitchBendDown, 24);
    EXPECT_FLOAT_EQ(settings.offset, -12.5f);
    EXPECT_EQ(settings.noteOffset, -3);
    EXPECT_FLOAT_EQ(settings.notesPerOctave, 19.0f);

    // Slot 0 belongs to enabled, because it was the first bind call.
    values.slots[0].store(0.5f); // exactly 0.5 reads as off
    settings = readKeytrackingSettings(pointers);
    EXPECT_FALSE(settings.enabled);
}
