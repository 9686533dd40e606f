/*
 * Checks that the explanation loader fills each of the 45 text fields of its record from the
 * built-in JSON as title, a blank line, then body, and that any missing or non-string entry leaves
 * every field empty. A table of Text entries pairs each JSON path with a member pointer into
 * either the top-level record or its nested mode record, and textOf reads whichever pointer is
 * set. The tests call loadExplanationConfig with the built-in text or an edited copy of it. They
 * compare the captured stdout and stderr against the exact success line or the failure head.
 */
#include "processor/settings/ExplanationConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Field = std::string ExplanationConfig::*;
using ModeField = std::string ModeExplanationConfig::*;

// One expected entry. Exactly one of field and modeField is set and the other is null; textOf
// relies on that to choose which record to read.
struct Text
{
    // Slash-separated key path below the document root. Prefixed with '/', it becomes a JSON
    // pointer in the failure test, so "header/menu" becomes "/header/menu".
    const char* path;
    // Member pointer into the top-level record; null for entries that live under "mode".
    std::string ExplanationConfig::*field;
    // Member pointer into the nested mode record; null for top-level entries.
    std::string ModeExplanationConfig::*modeField;
    // The expected loaded text is title + "\n\n" + body, so "Menu" gives "Menu\n\nOpens the menu
    // showing options for Preset and Theme management.".
    const char* title;
    const char* body;
};

// Builds an entry for a top-level field and leaves modeField null.
Text top(const char* path, Field f, const char* title, const char* body)
{
    return { path, f, nullptr, title, body };
}

// Builds an entry for a field of the nested mode record and leaves field null.
Text mode(const char* path, ModeField f, const char* title, const char* body)
{
    return { path, nullptr, f, title, body };
}

// Lists every expected text in one vector. LoadsEveryBuiltInTextExactly checks that it has 45
// entries, and a static_assert ties that count to the record's size, so a field added without a
// matching entry here stops the build.
std::vector<Text> builtInTexts()
{
    // Shared by gainIn and peakIn, so both keys must hold the same body; levelOut serves gainOut
    // and peakOut in the same way.
    const char* level =
        "Adjusts the incoming signal volume. Additionally, above the meter the True-Peak values are displayed.";
    const char* levelOut =
        "Adjusts the outgoing signal volume. Additionally, above the meter the True-Peak values are displayed.";
    // Titles are compared byte for byte, so the footer/bypass title "Bypass " with its trailing
    // space expects "Bypass \n\n..." in the loaded field.
    return {
        top("header/menu", &ExplanationConfig::menu, "Menu",
            "Opens the menu showing options for Preset and Theme management."),
        top("header/prev", &ExplanationConfig::prev, "Previous Preset", "Loads the previous preset."),
        top("header/current", &ExplanationConfig::current, "Current Preset",
            "Shows the name of the current preset if available."),
        top("header/next", &ExplanationConfig::next, "Next Preset", "Loads the next preset."),
        top("gainIn", &ExplanationConfig::gainIn, "Input Level", level),
        top("gainOut", &ExplanationConfig::gainOut, "Output Level", levelOut),
        top("peakIn", &ExplanationConfig::peakIn, "Input Level", level),
        top("peakOut", &ExplanationConfig::peakOut, "Output Level", levelOut),
        top("clip", &ExplanationConfig::clip, "Output Clip",
            "Enables a True-Peak clipper on the output signal to prevent the output from exceeding 0 dBFS."),
        top("linkModes", &ExplanationConfig::linkModes, "Link Modes",
            "Links modes A, B and C together so that editing any control of one mode applies the same change to the "
            "other two."),
        top("keytracking/keytrackingButton", &ExplanationConfig::keytrackingButton, "Keytrack",
            "Enable keytrack to make the filter(s) follow midi input."),
        top("keytracking/keytrackingNoteOffset", &ExplanationConfig::keytrackingNoteOffset, "Keytrack Transpose",
            "When keytracking, shift the note up or down by this amount of semitones."),
        top("keytracking/keytrackingPitchBendDown", &ExplanationConfig::keytrackingPitchBendDown,
            "Keytrack Pitchbend Down", "Set pitchbend down range when keytracking."),
        top("keytracking/keytrackingPitchBendUp", &ExplanationConfig::keytrackingPitchBendUp, "Keytrack Pitchbend Up",
            "Set pitchbend up range when keytracking."),
        mode("mode/solo", &ModeExplanationConfig::solo, "Solo",
             "Isolates this mode by silencing all other modes. Multiple modes can be soloed at once."),
        mode("mode/mute", &ModeExplanationConfig::mute, "Mute", "Silences this mode."),
        mode("mode/bandpass", &ModeExplanationConfig::bandpass, "Bandpass",
             "Sets the center frequency and Q of the bandpass filter that shapes which part of the signal this mode "
             "delays."),
        mode("mode/slope", &ModeExplanationConfig::slope, "Slope",
             "Selects the steepness of the bandpass filter: Wide, 6, 12 or 24 dB/oct."),
        mode("mode/midiChannel", &ModeExplanationConfig::midiChannel, "MIDI Channel",
             "Selects the MIDI channel this mode follows when keytracking.\nOFF disables keytracking for this mode, "
             "OMNI listens to all channels."),
        mode("mode/gain", &ModeExplanationConfig::gain, "Mode Gain", "Adjusts the output level of this mode."),
        mode("mode/feedback", &ModeExplanationConfig::feedback, "Feedback",
             "Sets how much of the delayed signal is fed back into the delay line."),
        mode("mode/balance", &ModeExplanationConfig::balance, "Balance",
             "Adjusts the stereo balance of the delay output. Right-click to switch to Ping-Pong delay."),
        mode("mode/pingPongPan", &ModeExplanationConfig::pingPongPan, "Ping-Pong Pan",
             "Sets the pan positions of the ping and pong taps. Right-click to switch to no delay."),
        mode("mode/noDelay", &ModeExplanationConfig::noDelay, "No Delay",
             "Bypasses the delay line so this mode outputs the filtered signal without any delay. Right-click to "
             "switch to Simple delay."),
        mode("mode/time", &ModeExplanationConfig::time, "Delay Time",
             "Sets the delay time. In synced mode it follows the host tempo; in free mode it is set in milliseconds."),
        mode("mode/characterComboBox", &ModeExplanationConfig::characterComboBox, "Delay Character",
             "Selects the character that colors the delayed signal."),
        mode("mode/characterMix", &ModeExplanationConfig::characterMix, "Character Mix",
             "Blends the dry delayed signal with the signal processed by the selected character."),
        mode("mode/characterPads/tube", &ModeExplanationConfig::tube, "Tube",
             "Tube-style saturator in the delay path. Drag to adjust Drive."),
        mode("mode/characterPads/bbd", &ModeExplanationConfig::bbd, "BBD",
             "Emulates a bucket-brigade delay. Drag to adjust Tone and Noise."),
        mode("mode/characterPads/saturated", &ModeExplanationConfig::saturated, "Saturation",
             "Adds harmonic saturation to the delayed signal. Drag to adjust the Saturation amount."),
        mode("mode/characterPads/pitchShift", &ModeExplanationConfig::pitchShift, "Pitch Shift",
             "Shifts the pitch of the delayed signal. Drag to adjust Semitones."),
        mode("mode/characterPads/frequencyShift", &ModeExplanationConfig::frequencyShift, "Frequency Shift",
             "Shifts the frequency content of the delayed signal. Drag to adjust Shift."),
        mode("mode/characterPads/bitcrusher", &ModeExplanationConfig::bitcrusher, "Bitcrusher",
             "Reduces the bit depth of the delayed signal. Drag to adjust Amount and Skew."),
        mode("mode/characterPads/disperser", &ModeExplanationConfig::disperser, "Disperser",
             "Applies an allpass dispersion to the delayed signal. Drag to adjust Frequency and Amount."),
        mode("mode/characterPads/flanger", &ModeExplanationConfig::flanger, "Flanger",
             "Adds a flanger modulation effect to the delayed signal. Drag to adjust Rate and Depth."),
        mode("mode/characterPads/chorus", &ModeExplanationConfig::chorus, "Chorus",
             "Adds a chorus modulation effect to the delayed signal. Drag to adjust Rate and Depth."),
        mode("mode/characterPads/flutter", &ModeExplanationConfig::flutter, "Flutter",
             "Adds tape-style flutter modulation effect to the delayed signal. Drag to adjust Rate and Depth."),
        top("footer/processingMode", &ExplanationConfig::processingMode, "Processing Mode",
            "Switches between Left/Right and Mid/Side processing."),
        top("footer/oversample", &ExplanationConfig::oversample, "Oversampling",
            "Adjusts the Oversampling factor. x1 means no Oversampling and x4 means up to 4 times."),
        top("footer/mix", &ExplanationConfig::mix, "Mix",
            "Adjusts the blend between dry and mix signal to allow for parallel processing."),
        top("footer/phase", &ExplanationConfig::phase, "Phase",
            "Cycle through the various Phase modes of the Signal:\n- Off: Leaves the signal as is\n- Pre: Flips the "
            "Phase pre-Mix\n- Post: Flips the Phase post-Mix"),
        top("footer/diff", &ExplanationConfig::diff, "Diff",
            "Allows listening to the difference between the input and output."),
        top("footer/bypass", &ExplanationConfig::bypass, "Bypass ",
            "Routes the input signal directly to the output, bypassing the whole processing chain."),
        top("footer/bypassA", &ExplanationConfig::bypassA, "Bypass Mid/Left",
            "Toggles Bypass for the Mid/Left Channel."),
        top("footer/bypassB", &ExplanationConfig::bypassB, "Bypass Side/Right",
            "Toggles Bypass for the Side/Right channel."),
    };
}

// Returns a reference into the loaded record: the top-level member when field is set, otherwise
// the member of config.mode named by modeField.
const std::string& textOf(const ExplanationConfig& config, const Text& t)
{
    return t.field != nullptr ? config.*(t.field) : config.mode.*(t.modeField);
}
} // namespace

TEST(ExplanationConfig, LoadsEveryBuiltInTextExactly)
{
    const auto texts = builtInTexts();
    // Guards the table itself before the loader runs, because a dropped or extra entry changes the
    // count.
    ASSERT_EQ(texts.size(), 45u);

    ::testing::internal::CaptureStdout();
    // The call without arguments loads the built-in text, and it must print exactly one success
    // line to stdout.
    const auto config = loadExplanationConfig();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "explanation config successfully loaded\n");

    // Streaming t.path after the check names the failing entry in the gtest message.
    for (const auto& t : texts)
        EXPECT_EQ(textOf(config, t), std::string(t.title) + "\n\n" + t.body) << t.path;

    // Every field of the record is one of the texts above, so none is left out.
    static_assert(sizeof(ExplanationConfig) == 45 * sizeof(std::string));
}

TEST(ExplanationConfig, AMissingOrWrongTextEmptiesEverything)
{
    // Parses the built-in text once; each round edits a fresh copy, so only one key is broken at a
    // time.
    const auto builtIn = nlohmann::json::parse(getBuiltInExplanationText());
    for (const auto& t : builtInTexts())
    {
        // Each key is broken twice, once by erasing it and once by replacing its string with the
        // number 7, which gives 90 loads for 45 keys.
        for (const bool remove : { true, false })
        {
            auto broken = builtIn;
            // Turns "mode/solo" into the pointer "/mode/solo". Its parent_pointer() is "/mode" and
            // back() is "solo", the key that is erased from that parent.
            const auto pointer = nlohmann::json::json_pointer(std::string(1, '/').append(t.path));
            if (remove)
                broken[pointer.parent_pointer()].erase(pointer.back());
            else
                broken[pointer] = 7;

            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            // The edited text is passed as an argument instead of the built-in one. A failed load
            // must print nothing to stdout, because the report goes to stderr.
            const auto config = loadExplanationConfig(broken.dump());
            EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
            const auto errors = ::testing::internal::GetCapturedStderr();

            const std::string head = "could not load explanation config\n";
            // The report starts with a fixed head line, followed by the JSON library's own
            // exception text, which the next check looks for.
            EXPECT_EQ(errors.substr(0, head.size()), head) << t.path;
            if (remove)
                EXPECT_NE(errors.find("key '" + pointer.back() + "' not found"), std::string::npos) << errors;
            else
                EXPECT_NE(errors.find("type must be string, but is number"), std::string::npos) << errors;
            // A single bad key clears the whole record, not just its own field, so all 45 texts
            // must come back empty for every broken key.
            for (const auto& other : builtInTexts())
                EXPECT_EQ(textOf(config, other), "") << t.path << " broke, " << other.path << " still set";
        }
    }
}

TEST(ExplanationConfig, ExtraKeysAndKeyOrderDoNotMatter)
{
    // Adds an unknown object at the root and an unknown number inside "mode". The loader must
    // ignore both and still fill every field.
    auto document = nlohmann::json::parse(getBuiltInExplanationText());
    document["unused"] = { { "x", 1 } };
    document["mode"]["another"] = 3;
    ::testing::internal::CaptureStdout();
    // dump() writes object keys in sorted order, because default nlohmann::json objects are
    // map-based. The reloaded text therefore may differ in key order from the built-in one. Stdout
    // is captured only to keep the success line out of the test log.
    const auto config = loadExplanationConfig(document.dump());
    ::testing::internal::GetCapturedStdout();
    for (const auto& t : builtInTexts())
        EXPECT_EQ(textOf(config, t), std::string(t.title) + "\n\n" + t.body) << t.path;
}
