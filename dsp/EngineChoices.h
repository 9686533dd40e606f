/*
 * Each struct names the stored values of one choice parameter, and the engine compares the
 * parameters' fields against these names rather than bare numbers. Only PhaseMode is int32_t, the
 * type of the phase fields.
 */
#pragma once

#include <cstdint>

// Choice indices as the parameters store them.
struct SlopeType
{
    static constexpr uint8_t wide = 0;
    static constexpr uint8_t db6 = 1;
    static constexpr uint8_t db12 = 2;
    static constexpr uint8_t db24 = 3;
};

struct TimeMode
{
    static constexpr uint8_t sync = 0;
    static constexpr uint8_t free = 1;
};

struct DelayType
{
    static constexpr uint8_t simple = 0;
    static constexpr uint8_t pingPong = 1;
    // makeModeParameters keeps it, and modeTailLengthSeconds gives 0 for it.
    static constexpr uint8_t none = 2;
};

struct CharacterType
{
    static constexpr uint8_t tube = 0;
    static constexpr uint8_t bbd = 1;
    static constexpr uint8_t saturation = 2;
    // The only character for which makeModeParameters raises the shortest delay time, to 0.05 s.
    static constexpr uint8_t pitchShift = 3;
    static constexpr uint8_t frequencyShift = 4;
    static constexpr uint8_t bitcrusher = 5;
    static constexpr uint8_t disperser = 6;
    static constexpr uint8_t flanger = 7;
    static constexpr uint8_t chorus = 8;
    static constexpr uint8_t flutter = 9;
};

struct PhaseMode
{
    // DelayEngine flips the modes' input for pre and the mixed output for post.
    static constexpr int32_t off = 0;
    static constexpr int32_t pre = 1;
    static constexpr int32_t post = 2;
};
