/*
 * Checks the pure functions that turn parameter snapshots into engine settings: note lengths at a
 * tempo, a mode's resolved and clamped delay time, decibel-to-gain conversion with the other
 * fields copied, and the tail length that a mode's feedback implies.
 */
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
    // Note value n gives a whole note divided by 2^n: at 120 bpm, 0 gives 2 s, 2 gives 0.5 s and 6
    // gives 0.03125 s. Modifier 1 takes two thirds and modifier 2 one and a half. A tempo of 0 or
    // below gives 60 s, a quarter's length at 1 bpm. Value 9 and modifier 7 fall back to a plain
    // quarter.
    for (const auto& c : { Case{ 2, 0, 120.0f, 0.5f }, Case{ 0, 0, 120.0f, 2.0f }, Case{ 2, 2, 120.0f, 0.75f },
                           Case{ 3, 1, 120.0f, 1.0f / 6.0f }, Case{ 6, 0, 120.0f, 0.03125f }, Case{ 1, 0, 60.0f, 2.0f },
                           Case{ 2, 0, 0.0f, 60.0f }, Case{ 2, 0, -5.0f, 60.0f }, Case{ 9, 0, 120.0f, 0.5f },
                           Case{ 2, 7, 120.0f, 0.5f } })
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
    // Results stay within 4 s: a whole note at 30 bpm (8 s) and a quarter with tempo 0 (60 s) both
    // give 4 s, as does a free 9000 ms. The free time is in ms, so 1500 gives 1.5 s. A free 0.1 ms
    // stays 0.0001 s, except with the pitch-shift character, where it is raised to 0.05 s.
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
    // 10^(-6/20) = 0.5011872 and 10^(12/20) = 3.9810717.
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
    // The finite values equal delay × ln(0.001) / ln(feedback), the time for the repeats to fall
    // by 60 dB; for example, 0.375 × 7.539 = 2.827 s. Feedback of 0 or below gives one delay, and
    // type none gives 0. Feedback of 1 or above, or a long result such as 0.5 s at 0.9, stops at
    // 10 s.
    for (const auto& c :
         { Case{ DelayType::none, 0.5f, 0.9f, 0.0, 0.0 }, Case{ 0, 0.5f, 0.0f, 0.5, 1e-7 },
           Case{ 0, 0.5f, -0.2f, 0.5, 1e-7 }, Case{ 0, 0.5f, 1.0f, 10.0, 0.0 }, Case{ 1, 0.5f, 1.1f, 10.0, 0.0 },
           Case{ 0, 0.375f, 0.4f, 2.827, 1e-3 }, Case{ 0, 1.0f, 0.5f, 9.966, 1e-3 }, Case{ 0, 0.5f, 0.9f, 10.0, 0.0 } })
    {
        ModeParameters p;
        p.delayType = c.delayType;
        p.delayTime = c.delay;
        p.feedback = c.feedback;
        EXPECT_NEAR(modeTailLengthSeconds(p), c.seconds, c.tolerance) << c.delay << " s at " << c.feedback;
    }
}
