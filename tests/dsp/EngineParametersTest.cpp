#include "dsp/EngineParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

TEST(NoteValueToSeconds, GivesTheNoteLengthAtTheTempo)
{
    struct Case
    {
        uint8_t noteValue, modifier;
        float bpm, seconds;
    };
    for (const auto& c : { Case{ 2, 0, 120.0f, 0.5f }, Case{ 0, 0, 120.0f, 2.0f }, Case{ 2, 2, 120.0f, 0.75f },
                           Case{ 3, 1, 120.0f, 1.0f / 6.0f }, Case{ 6, 0, 120.0f, 0.03125f },
                           Case{ 1, 0, 60.0f, 2.0f }, Case{ 2, 0, 0.0f, 60.0f }, Case{ 2, 0, -5.0f, 60.0f },
                           Case{ 9, 0, 120.0f, 0.5f }, Case{ 2, 7, 120.0f, 0.5f } })
        EXPECT_NEAR(noteValueToSeconds(c.noteValue, c.modifier, c.bpm), c.seconds, 1e-6f)
            << int(c.noteValue) << " " << int(c.modifier) << " at " << c.bpm;
}

TEST(MakeModeParameters, ResolvesAndClampsTheDelayTime)
{
    struct Case
    {
        uint8_t timeMode, noteValue, modifier, character;
        float freeTimeMs, bpm, seconds;
    };
    for (const auto& c : { Case{ 0, 2, 0, 0, 0.0f, 120.0f, 0.5f }, Case{ 0, 0, 0, 0, 0.0f, 30.0f, 4.0f },
                           Case{ 0, 2, 0, 0, 0.0f, 0.0f, 4.0f }, Case{ 1, 2, 0, 0, 0.1f, 120.0f, 0.0001f },
                           Case{ 1, 2, 0, CharacterType::pitchShift, 0.1f, 120.0f, 0.05f },
                           Case{ 1, 2, 0, 0, 1500.0f, 120.0f, 1.5f }, Case{ 1, 2, 0, 0, 9000.0f, 120.0f, 4.0f } })
    {
        ModeParameterSnapshot snapshot;
        snapshot.timeMode = c.timeMode;
        snapshot.noteValue = c.noteValue;
        snapshot.noteModifier = c.modifier;
        snapshot.character = c.character;
        snapshot.freeTime = c.freeTimeMs;
        EXPECT_NEAR(makeModeParameters(snapshot, c.bpm).delayTime, c.seconds, 1e-7f)
            << int(c.timeMode) << " " << c.freeTimeMs << " ms at " << c.bpm;
    }
}

TEST(MakeDelayEngineParameters, ConvertsGainsAndCopiesTheRest)
{
    ParameterSnapshot snapshot;
    snapshot.inGain = -6.0f;
    snapshot.outGain = 12.0f;
    snapshot.mix = 0.3f;
    snapshot.phase = PhaseMode::post;
    snapshot.bypassChannelB = true;
    snapshot.truePeakClip = 1;
    snapshot.sampleRate = 96000.0f;
    snapshot.modes[1].gain = -100.0f;
    snapshot.modes[2].characterValues.flutterMix = 0.25f;
    snapshot.modes[2].pongPan = 0.5f;
    const auto p = makeDelayEngineParameters(snapshot);
    EXPECT_NEAR(p.inputGain, 0.5011872f, 1e-6f);
    EXPECT_NEAR(p.outputGain, 3.9810717f, 1e-5f);
    EXPECT_FLOAT_EQ(p.mix, 0.3f);
    EXPECT_EQ(p.phase, PhaseMode::post);
    EXPECT_TRUE(p.bypassChannelB);
    EXPECT_EQ(p.truePeakClip, 1);
    EXPECT_FLOAT_EQ(p.sampleRate, 96000.0f);
    EXPECT_NEAR(p.modes[1].gain, 0.00001f, 1e-9f); // -100 dB is quiet, not silent
    EXPECT_FLOAT_EQ(p.modes[2].characterValues.flutterMix, 0.25f);
    EXPECT_FLOAT_EQ(p.modes[2].pongPan, 0.5f);
    EXPECT_FLOAT_EQ(decibelsToGain(0.0f), 1.0f);
}

TEST(ModeTailLength, FollowsTheFeedback)
{
    struct Case
    {
        uint8_t delayType;
        float delay, feedback;
        double seconds, tolerance;
    };
    for (const auto& c : { Case{ DelayType::none, 0.5f, 0.9f, 0.0, 0.0 }, Case{ 0, 0.5f, 0.0f, 0.5, 1e-7 },
                           Case{ 0, 0.5f, -0.2f, 0.5, 1e-7 }, Case{ 0, 0.5f, 1.0f, 10.0, 0.0 },
                           Case{ 1, 0.5f, 1.1f, 10.0, 0.0 }, Case{ 0, 0.375f, 0.4f, 2.827, 1e-3 },
                           Case{ 0, 1.0f, 0.5f, 9.966, 1e-3 }, Case{ 0, 0.5f, 0.9f, 10.0, 0.0 } })
    {
        ModeParameters p;
        p.delayType = c.delayType;
        p.delayTime = c.delay;
        p.feedback = c.feedback;
        EXPECT_NEAR(modeTailLengthSeconds(p), c.seconds, c.tolerance) << c.delay << " s at " << c.feedback;
    }
}

TEST(ReadParameterSnapshot, ReadsEveryValueThroughItsPointer)
{
    // One atomic per pointer, each holding a value that identifies it.
    std::array<std::atomic<float>, 11 + 3 * numModeParameters> values;
    ParameterPointers pointers;
    size_t next = 0;
    const auto bind = [&](std::atomic<float>*& pointer, float value)
    {
        values[next].store(value);
        pointer = &values[next++];
    };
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
    float modeBase = 100.0f;
    for (auto* mode : { &pointers.modeA, &pointers.modeB, &pointers.modeC })
    {
        float value = modeBase;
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
    EXPECT_TRUE(b.solo);
    EXPECT_TRUE(b.mute);
    EXPECT_EQ(b.channel, 248);
    EXPECT_FLOAT_EQ(s.modes[0].freq, 101.0f);
    EXPECT_FLOAT_EQ(s.modes[2].characterValues.chorusMix, 339.0f);

    // The character block holds the 31 values in table order.
    const auto* first = &b.characterValues.tubeInput;
    for (int i = 0; i < 31; ++i)
        EXPECT_FLOAT_EQ(first[i], 212.0f + static_cast<float>(i)) << "character value " << i;
}
