/*
 * Lists, as static tables, every parameter a host should see, written out by hand. Each row gives
 * an identifier, the host-facing name, a kind, a raw range, a step, a default and sample
 * raw-value-to-text pairs. The mode table is a template: expectedHostOrder repeats it for modes A,
 * B and C, prefixes the names with the mode's letter and gives each mode its own Freq default.
 * Globals come first and keytracking last.
 */
#pragma once

// The parameters as a host must see them, written out independently of the layout code.

#include <string>
#include <utility>
#include <vector>

namespace expected_parameters
{
// The kind of parameter the host should see, which decides how the range and texts are read.
enum class Kind
{
    floating,
    integer,
    boolean,
    choice
};

struct Expected
{
    std::string suffix; // identifier (or suffix after "Mode X ")
    // The host-facing name in capitals; for mode rows it also gets the "MODE X " prefix.
    std::string hostSuffix;
    Kind kind;
    // All values are raw (unnormalised). Booleans use 0..1 and choices use 0..count-1, both with
    // step 1.
    float min, max, interval, defaultValue;
    std::vector<std::pair<float, std::string>> texts; // raw value -> text shown
};

// A function-local static, built once on first call; the returned reference stays valid for the
// whole program. It holds 12 rows.
inline const std::vector<Expected>& globalParameters()
{
    static const std::vector<Expected> rows{
        { "Processing Mode", "PROCESSING MODE", Kind::choice, 0, 1, 1, 0, { { 0, "L|R" }, { 1, "M|S" } } },
        { "Mix", "MIX", Kind::floating, 0, 1, 0.01f, 0.5f, { { 0.5f, "0.50" }, { 1, "1.00" } } },
        { "Oversampling", "OVERSAMPLING", Kind::integer, 0, 3, 1, 0, { { 2, "2" } } },
        { "Phase", "PHASE", Kind::integer, 0, 2, 1, 0, { { 1, "1" } } },
        { "Diff", "DIFF", Kind::boolean, 0, 1, 1, 0, {} },
        { "Bypass", "BYPASS", Kind::boolean, 0, 1, 1, 0, {} },
        { "Bypass ChA", "BYPASS CH A", Kind::boolean, 0, 1, 1, 0, {} },
        { "Bypass ChB", "BYPASS CH B", Kind::boolean, 0, 1, 1, 0, {} },
        { "InGain", "IN", Kind::floating, -12, 12, 0.05f, 0, { { 0, "0.00" }, { -12, "-12.00" } } },
        { "OutGain", "OUT", Kind::floating, -12, 12, 0.05f, 0, { { 6, "6.00" } } },
        { "True Peak Clip", "TRUE PEAK CLIP", Kind::integer, 0, 1, 1, 1, { { 1, "1" } } },
        { "All Modes Link", "ALL MODES LINK", Kind::boolean, 0, 1, 1, 0, {} },
    };
    return rows;
}

// Holds 48 rows without a mode prefix. The Freq default of 150 is mode A's; expectedHostOrder
// replaces it for B and C. Texts show the expected formatting, for example Freq 6500 shows
// "6.5kHz" and Balance -0.5 shows "L50".
inline const std::vector<Expected>& modeParameters()
{
    static const std::vector<Expected> rows{
        { "Freq",
          "FREQ",
          Kind::floating,
          25,
          20000,
          1,
          150,
          { { 25, "25.0Hz" }, { 150, "150Hz" }, { 6500, "6.5kHz" }, { 20000, "20kHz" } } },
        { "Q",
          "Q",
          Kind::floating,
          0.1f,
          15,
          0.001f,
          0.707f /* 0.70710678 snapped to the step */,
          { { 0.707f, "0.707" } } },
        { "Slope", "SLOPE", Kind::choice, 0, 3, 1, 1, { { 0, "Wide" }, { 1, "6 dB/oct" }, { 3, "24 dB/oct" } } },
        { "TimeMode", "TIME MODE", Kind::choice, 0, 1, 1, 0, { { 0, "Sync" }, { 1, "Free" } } },
        { "Note Value", "NOTE VALUE", Kind::choice, 0, 6, 1, 2, { { 0, "1/1" }, { 2, "1/4" }, { 6, "1/64" } } },
        { "Note Modifier", "NOTE MODIFIER", Kind::choice, 0, 2, 1, 0, { { 1, "Triplet" }, { 2, "Dotted" } } },
        { "Free Time", "FREE TIME", Kind::floating, 0.1f, 1500, 0.01f, 375, { { 375, "375ms" }, { 10, "10.0ms" } } },
        { "Feedback", "FEEDBACK", Kind::floating, 0, 1.1f, 0.001f, 0.4f, { { 0.4f, "40.0 %" }, { 1.1f, "110.0 %" } } },
        { "Gain", "GAIN", Kind::floating, -100, 12, 0.01f, 0, { { -100, "-inf dB" }, { 0, "0.00 dB" } } },
        { "Delay Type", "DELAY TYPE", Kind::choice, 0, 2, 1, 0, { { 0, "Simple" }, { 1, "PingPong" }, { 2, "None" } } },
        { "Character",
          "CHARACTER",
          Kind::choice,
          0,
          9,
          1,
          0,
          { { 0, "TUBE" }, { 3, "PITCH SHIFT" }, { 4, "FREQ SHIFT" }, { 9, "FLUTTER" } } },
        { "Tube Input", "TUBE INPUT", Kind::floating, 0, 1, 0.0001f, 0.5f, { { 0.5f, "50.0 %" } } },
        { "Tube Drive", "TUBE DRIVE", Kind::floating, 0, 1, 0.0001f, 0.5f, { { 0.5f, "50.0 %" } } },
        { "Tube Mix", "TUBE MIX", Kind::floating, 0, 1, 0.001f, 1, { { 1, "100.0 %" } } },
        { "BBD Tone", "BBD TONE", Kind::floating, 0, 1, 0.0001f, 1, { { 1, "100.0 %" } } },
        { "BBD Noise", "BBD NOISE", Kind::floating, 0, 1, 0.0001f, 0, { { 0, "0.0 %" } } },
        { "BBD Mix", "BBD MIX", Kind::floating, 0, 1, 0.001f, 1, {} },
        { "Saturation", "SATURATION", Kind::floating, 0.1f, 4, 0.001f, 1.5f, { { 1.5f, "1.50" } } },
        { "Saturation Bias", "SATURATION BIAS", Kind::floating, -1, 1, 0.001f, 0, { { -0.5f, "-0.50" } } },
        { "Saturation Mix", "SATURATION MIX", Kind::floating, 0, 1, 0.001f, 1, {} },
        { "Pitch Shift Semitones", "PITCH SHIFT SEMITONES", Kind::floating, -12, 12, 0.01f, 0, { { 0, "0.00 st" } } },
        { "Pitch Shift Formant", "PITCH SHIFT FORMANT", Kind::floating, -12, 12, 0.01f, 0, { { 3, "3.00 st" } } },
        { "Pitch Shift Mix", "PITCH SHIFT MIX", Kind::floating, 0, 1, 0.001f, 1, {} },
        { "Frequency Shift",
          "FREQUENCY SHIFT HZ",
          Kind::floating,
          -500,
          500,
          0.01f,
          0,
          { { -250, "-250Hz" }, { 0, "0.0Hz" } } },
        { "Frequency Shift Spread",
          "FREQUENCY SHIFT SPREAD",
          Kind::floating,
          0,
          1,
          0.001f,
          0,
          { { 0.25f, "25.0 %" } } },
        { "Frequency Shift Mix", "FREQUENCY SHIFT MIX", Kind::floating, 0, 1, 0.001f, 1, {} },
        { "Bitcrusher Amount", "BITCRUSHER AMOUNT", Kind::floating, 0, 1, 0.0001f, 0.5f, { { 0.5f, "50.0 %" } } },
        { "Bitcrusher Skew", "BITCRUSHER SKEW", Kind::floating, -1, 1, 0.001f, 0, { { 0, "0.00" } } },
        { "Bitcrusher Mix", "BITCRUSHER MIX", Kind::floating, 0, 1, 0.001f, 1, {} },
        { "Disperser Frequency", "DISPERSER FREQUENCY", Kind::floating, 50, 12000, 1, 300, { { 300, "300" } } },
        { "Disperser Q", "DISPERSER Q", Kind::floating, 0.125f, 2.5f, 0.001f, 0.5f, { { 0.5f, "0.500" } } },
        { "Disperser Amount", "DISPERSER AMOUNT", Kind::floating, 1, 48, 1, 8, { { 8, "8" }, { 48, "48" } } },
        { "Disperser Mix", "DISPERSER MIX", Kind::floating, 0, 1, 0.001f, 1, {} },
        { "Flanger Rate", "FLANGER RATE", Kind::floating, 0.05f, 2, 0.001f, 0.5f, { { 0.5f, "0.5 Hz" } } },
        { "Flanger Depth", "FLANGER DEPTH", Kind::floating, 0, 8, 0.001f, 2, { { 2, "2.00 ms" } } },
        { "Flanger Mix", "FLANGER MIX", Kind::floating, 0, 1, 0.001f, 1, {} },
        { "Chorus Rate", "CHORUS RATE", Kind::floating, 0.1f, 2, 0.001f, 0.5f, { { 0.5f, "0.5 Hz" } } },
        { "Chorus Depth", "CHORUS DEPTH", Kind::floating, 0, 3, 0.001f, 1, { { 1, "1.00 ms" } } },
        { "Chorus Mix", "CHORUS MIX", Kind::floating, 0, 1, 0.0001f, 1, { { 1, "1.0000" } } },
        { "Flutter Rate", "FLUTTER RATE", Kind::floating, 0.05f, 5, 0.001f, 0.5f, { { 0.5f, "0.5 Hz" } } },
        { "Flutter Depth", "FLUTTER DEPTH", Kind::floating, 0, 0.02f, 0.0001f, 0.015f, { { 0.015f, "1.50 %" } } },
        { "Flutter Mix", "FLUTTER MIX", Kind::floating, 0, 1, 0.001f, 1, { { 1, "100.0 %" } } },
        { "Balance", "BALANCE", Kind::floating, -1, 1, 0.001f, 0, { { 0, "C" }, { -0.5f, "L50" }, { 1, "R100" } } },
        { "Ping Pan", "PING PAN", Kind::floating, -1, 1, 0.001f, -1, { { -1, "L100" } } },
        { "Pong Pan", "PONG PAN", Kind::floating, -1, 1, 0.001f, 1, { { 1, "R100" } } },
        { "Solo", "SOLO", Kind::boolean, 0, 1, 1, 0, {} },
        { "Mute", "MUTE", Kind::boolean, 0, 1, 1, 0, {} },
        { "Channel", "CHANNEL", Kind::choice, 0, 9, 1, 1, { { 0, "Off" }, { 1, "Omni" }, { 9, "8" } } },
    };
    return rows;
}

// Holds 6 rows that are not per mode and are appended once, after the three modes.
inline const std::vector<Expected>& keytrackingParameters()
{
    static const std::vector<Expected> rows{
        { "Keytracking", "KEYTRACKING", Kind::boolean, 0, 1, 1, 0, {} },
        { "KeytrackingPitchBendUp", "KEYTRACKINGPITCHBENDUP", Kind::integer, 0, 36, 1, 12, { { 12, "12" } } },
        { "KeytrackingPitchBendDown", "KEYTRACKINGPITCHBENDOWN", Kind::integer, 0, 36, 1, 12, { { 36, "36" } } },
        { "KeytrackingOffset", "KEYTRACKINGOFFSET", Kind::floating, -2500, 2500, 0.01f, 0, { { 0, "0.00" } } },
        { "KeytrackingNoteOffset", "KEYTRACKINGNOTEOFFSET", Kind::integer, -48, 48, 1, 0, { { -48, "-48" } } },
        { "KeytrackingNotesPerOctave",
          "KEYTRACKINGNOTESPEROCTAVE",
          Kind::floating,
          0.5f,
          24,
          0.01f,
          12,
          { { 12, "12.00" } } },
    };
    return rows;
}

// The host order: globals, modes A, B, C, keytracking.
inline std::vector<Expected> expectedHostOrder()
{
    // Starts from a copy of the 12 global rows.
    std::vector<Expected> all(globalParameters());
    // Freq defaults by mode index: A gets 150, B gets 1000, C gets 6500.
    const float freqDefaults[3] = { 150, 1000, 6500 };
    for (int mode = 0; mode < 3; ++mode)
    {
        const std::string letter(1, static_cast<char>('A' + mode));
        // Each row is taken by value, so prefixing and changing defaults never touch the static
        // table.
        for (auto row : modeParameters())
        {
            row.suffix = "Mode " + letter + " " + row.suffix;
            row.hostSuffix = "MODE " + letter + " " + row.hostSuffix;
            // Matches only the prefixed "MODE X FREQ"; names such as "DISPERSER FREQUENCY" or
            // "FREQUENCY SHIFT HZ" do not end with " FREQ".
            if (row.hostSuffix.ends_with(" FREQ"))
                row.defaultValue = freqDefaults[mode];
            all.push_back(row);
        }
    }
    for (const auto& row : keytrackingParameters())
        all.push_back(row);
    // Total rows: 12 + 3 x 48 + 6 = 162.
    return all;
}
} // namespace expected_parameters
