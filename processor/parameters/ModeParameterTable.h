/*
 * Defines the single X-macro list of per-mode parameters and expands it twice: once into the
 * ModeParameterId enum and once into the modeParameterInfos array. Both expansions run in list
 * order, so an id's numeric value is also its index into the info array and into any other table
 * built in the same order. That includes the spec rows, which assert the match. Helpers then join
 * a mode letter with a row's suffixes to form the identifier and the host name. Adding, removing
 * or reordering an entry changes every id after it, and with it the order of the mode parameters
 * in the layout.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string>

// The one list of the 48 parameters that each delay mode has, in layout order. Everything that walks the
// mode parameters (the layout, the raw-value pointers, the link groups, the state order) is made from it.
//
// X(field, suffix, hostSuffix, linked)
//   field      : member name in per-mode records
//   suffix     : identifier suffix ("Mode A " + suffix)
//   hostSuffix : host name suffix ("MODE A " + hostSuffix)
//   linked     : moved together across modes by "All Modes Link"
#define TESSEL_MODE_PARAMETERS(X)                                                     \
    X(freq, "Freq", "FREQ", true)                                                     \
    X(q, "Q", "Q", true)                                                              \
    X(slope, "Slope", "SLOPE", true)                                                  \
    X(timeMode, "TimeMode", "TIME MODE", true)                                        \
    X(noteValue, "Note Value", "NOTE VALUE", true)                                    \
    X(noteModifier, "Note Modifier", "NOTE MODIFIER", true)                           \
    X(freeTime, "Free Time", "FREE TIME", true)                                       \
    X(feedback, "Feedback", "FEEDBACK", true)                                         \
    X(gain, "Gain", "GAIN", true)                                                     \
    X(delayType, "Delay Type", "DELAY TYPE", true)                                    \
    X(character, "Character", "CHARACTER", true)                                      \
    X(tubeInput, "Tube Input", "TUBE INPUT", true)                                    \
    X(tubeDrive, "Tube Drive", "TUBE DRIVE", true)                                    \
    X(tubeMix, "Tube Mix", "TUBE MIX", true)                                          \
    X(bbdTone, "BBD Tone", "BBD TONE", true)                                          \
    X(bbdNoise, "BBD Noise", "BBD NOISE", true)                                       \
    X(bbdMix, "BBD Mix", "BBD MIX", true)                                             \
    X(saturation, "Saturation", "SATURATION", true)                                   \
    X(saturationBias, "Saturation Bias", "SATURATION BIAS", true)                     \
    X(saturationMix, "Saturation Mix", "SATURATION MIX", true)                        \
    X(pitchShiftSemitones, "Pitch Shift Semitones", "PITCH SHIFT SEMITONES", true)    \
    X(pitchShiftFormant, "Pitch Shift Formant", "PITCH SHIFT FORMANT", true)          \
    X(pitchShiftMix, "Pitch Shift Mix", "PITCH SHIFT MIX", true)                      \
    X(frequencyShift, "Frequency Shift", "FREQUENCY SHIFT HZ", true)                  \
    X(frequencyShiftSpread, "Frequency Shift Spread", "FREQUENCY SHIFT SPREAD", true) \
    X(frequencyShiftMix, "Frequency Shift Mix", "FREQUENCY SHIFT MIX", true)          \
    X(bitcrusherAmount, "Bitcrusher Amount", "BITCRUSHER AMOUNT", true)               \
    X(bitcrusherSkew, "Bitcrusher Skew", "BITCRUSHER SKEW", true)                     \
    X(bitcrusherMix, "Bitcrusher Mix", "BITCRUSHER MIX", true)                        \
    X(disperserFrequency, "Disperser Frequency", "DISPERSER FREQUENCY", true)         \
    X(disperserQ, "Disperser Q", "DISPERSER Q", true)                                 \
    X(disperserAmount, "Disperser Amount", "DISPERSER AMOUNT", true)                  \
    X(disperserMix, "Disperser Mix", "DISPERSER MIX", true)                           \
    X(flangerRate, "Flanger Rate", "FLANGER RATE", true)                              \
    X(flangerDepth, "Flanger Depth", "FLANGER DEPTH", true)                           \
    X(flangerMix, "Flanger Mix", "FLANGER MIX", true)                                 \
    X(chorusRate, "Chorus Rate", "CHORUS RATE", true)                                 \
    X(chorusDepth, "Chorus Depth", "CHORUS DEPTH", true)                              \
    X(chorusMix, "Chorus Mix", "CHORUS MIX", true)                                    \
    X(flutterRate, "Flutter Rate", "FLUTTER RATE", true)                              \
    X(flutterDepth, "Flutter Depth", "FLUTTER DEPTH", true)                           \
    X(flutterMix, "Flutter Mix", "FLUTTER MIX", true)                                 \
    X(balance, "Balance", "BALANCE", true)                                            \
    X(pingPan, "Ping Pan", "PING PAN", true)                                          \
    X(pongPan, "Pong Pan", "PONG PAN", true)                                          \
    X(solo, "Solo", "SOLO", false)                                                    \
    X(mute, "Mute", "MUTE", false)                                                    \
    X(channel, "Channel", "CHANNEL", true)

// One row per X entry: the two text suffixes and the link flag. The pointers refer to string
// literals, so they stay valid for the program's lifetime and the row is usable in constant
// expressions.
struct ModeParameterInfo
{
    const char* suffix;
    const char* hostSuffix;
    bool linked;
};

// Each enumerator is numbered from 0 in list order, e.g. freq is 0, q is 1 and channel is 47.
// Casting an id to std::size_t is how every table lookup indexes.
enum class ModeParameterId : std::size_t
{
#define TESSEL_MODE_PARAMETER_ENUM(field, suffix, hostSuffix, linked) field,
    TESSEL_MODE_PARAMETERS(TESSEL_MODE_PARAMETER_ENUM)
#undef TESSEL_MODE_PARAMETER_ENUM
};

// The explicit size 48 matches the number of X entries. A longer list fails to compile because it
// has too many initialisers.
inline constexpr std::array<ModeParameterInfo, 48> modeParameterInfos{ {
#define TESSEL_MODE_PARAMETER_INFO(field, suffix, hostSuffix, linked) { suffix, hostSuffix, linked },
    TESSEL_MODE_PARAMETERS(TESSEL_MODE_PARAMETER_INFO)
#undef TESSEL_MODE_PARAMETER_INFO
} };

// Taken from the array rather than counted separately, so every table sized with it shares the
// info array's length.
inline constexpr std::size_t numModeParameters = modeParameterInfos.size();
// The layout walks these letters in this order, so mode A's parameters come before B's and B's
// before C's.
inline constexpr std::array<const char*, 3> modeLetters{ "A", "B", "C" };

// No bounds check; every enumerator is below numModeParameters, so only a value cast from outside
// the enum can index past the end.
constexpr const ModeParameterInfo& modeParameterInfo(ModeParameterId id)
{
    return modeParameterInfos[static_cast<std::size_t>(id)];
}

// "Mode A Freq"
inline std::string modeParameterId(const std::string& modeLetter, const char* suffix)
{
    // Joined with single spaces; the letter is not checked, so any string is accepted.
    return "Mode " + modeLetter + " " + suffix;
}

// Looks up the suffix by id, e.g. ("B", ModeParameterId::q) gives "Mode B Q".
inline std::string modeParameterId(const std::string& modeLetter, ModeParameterId id)
{
    return modeParameterId(modeLetter, modeParameterInfo(id).suffix);
}

// "MODE A FREQ"
inline std::string modeParameterHostName(const std::string& modeLetter, const char* hostSuffix)
{
    // Uses the upper-case host suffix, which can differ from the identifier suffix, e.g. ("C",
    // "FREQUENCY SHIFT HZ") gives "MODE C FREQUENCY SHIFT HZ".
    return "MODE " + modeLetter + " " + hostSuffix;
}
