#include "support/ProcessorHarness.h"

#include "dsp/KeytrackingNoteTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace
{
juce::MidiMessage on(int channel, int note)
{
    return juce::MidiMessage::noteOn(channel, note, static_cast<juce::uint8>(100));
}

juce::MidiMessage off(int channel, int note)
{
    return juce::MidiMessage::noteOff(channel, note);
}

juce::MidiMessage bend(int channel, int value)
{
    return juce::MidiMessage::pitchWheel(channel, value);
}

double noteHz(double note, double notesPerOctave = 12.0)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / notesPerOctave);
}

// The centred bend (8192) is a hair above the middle of 0..16383.
constexpr double centredBend = (8192.0 / 16383.0 - 0.5) * 2.0;

struct TrackingCase
{
    const char* name;
    KeytrackingSettings settings;
    uint8_t channels[3]; // 0 off, 1 omni, 2.. MIDI channel 1..
    std::vector<std::vector<juce::MidiMessage>> blocks;
    std::optional<double> expected[3]; // after the last block
};

KeytrackingSettings enabled(int bendUp = 2, int bendDown = 2, float offset = 0.0f, int noteOffset = 0,
                            float notesPerOctave = 12.0f)
{
    return { true, bendUp, bendDown, offset, noteOffset, notesPerOctave };
}

const double bendCentre2 = std::pow(2.0, centredBend * 2.0 / 12.0);

std::vector<TrackingCase> trackingCases()
{
    using Blocks = std::vector<std::vector<juce::MidiMessage>>;
    return {
        { "a4OnItsChannel", enabled(), { 2, 0, 0 }, Blocks{ { on(1, 69) } }, { 440.0 * bendCentre2, {}, {} } },
        { "clampedToTwentyFive", enabled(2, 2, 0.0f, -24), { 2, 0, 0 }, Blocks{ { on(1, 21) } }, { 25.0, {}, {} } },
        { "twentyFourNotesPerOctave",
          enabled(0, 0, 0.0f, 0, 24.0f),
          { 2, 0, 0 },
          Blocks{ { on(1, 81) } },
          { noteHz(81, 24.0), {}, {} } },
        { "offsetInHertz", enabled(0, 0, 100.0f), { 2, 0, 0 }, Blocks{ { on(1, 69) } }, { 540.0, {}, {} } },
        { "clampedToTwentyKilohertz",
          enabled(0, 0, 2500.0f, 48),
          { 2, 0, 0 },
          Blocks{ { on(1, 120) } },
          { 20000.0, {}, {} } },
        { "omniChordSplitThreeWays",
          enabled(0, 0),
          { 1, 1, 1 },
          Blocks{ { on(1, 60), on(2, 67), on(3, 64) } },
          { noteHz(60), noteHz(64), noteHz(67) } },
        { "omniTwoNotesLeaveTheMiddleModeAlone",
          enabled(0, 0),
          { 1, 1, 1 },
          Blocks{ { on(1, 60), on(1, 67) } },
          { noteHz(60), {}, noteHz(67) } },
        { "middleNoteTieTakesTheLowerOne",
          enabled(0, 0),
          { 1, 1, 1 },
          Blocks{ { on(1, 60), on(1, 64), on(1, 66), on(1, 70) } },
          { noteHz(60), noteHz(64), noteHz(70) } },
        { "twoModesOnOneChannel",
          enabled(0, 0),
          { 2, 0, 2 },
          Blocks{ { on(1, 72), on(1, 60) } },
          { noteHz(60), {}, noteHz(72) } },
        { "channelModeSharesWithOmniMode",
          enabled(0, 0),
          { 2, 1, 0 },
          Blocks{ { on(1, 60), on(2, 72) } },
          { noteHz(60), noteHz(72), {} } },
        { "otherChannelIsNotFollowed", enabled(0, 0), { 3, 0, 0 }, Blocks{ { on(1, 60) } }, { {}, {}, {} } },
        { "latestNoteWins", enabled(0, 0), { 2, 0, 0 }, Blocks{ { on(1, 60), on(1, 64) } }, { noteHz(64), {}, {} } },
        { "releasingTheLatestReturnsToTheEarlier",
          enabled(0, 0),
          { 2, 0, 0 },
          Blocks{ { on(1, 60), on(1, 64) }, { off(1, 64) } },
          { noteHz(60), {}, {} } },
        { "velocityZeroReleases",
          enabled(0, 0),
          { 2, 0, 0 },
          Blocks{ { on(1, 60), on(1, 64) }, { juce::MidiMessage::noteOn(1, 64, static_cast<juce::uint8>(0)) } },
          { noteHz(60), {}, {} } },
        { "repeatedNoteOnIsNotLatest",
          enabled(0, 0),
          { 2, 0, 0 },
          Blocks{ { on(1, 60), on(1, 64), on(1, 60) } },
          { noteHz(64), {}, {} } },
        { "allReleasedGivesNothing",
          enabled(0, 0),
          { 2, 0, 0 },
          Blocks{ { on(1, 60) }, { off(1, 60) } },
          { {}, {}, {} } },
        { "bendFullyUp", enabled(2, 12), { 2, 0, 0 }, Blocks{ { bend(1, 16383), on(1, 69) } }, { noteHz(71), {}, {} } },
        { "bendFullyDown", enabled(2, 12), { 2, 0, 0 }, Blocks{ { bend(1, 0), on(1, 69) } }, { 220.0, {}, {} } },
        { "bendOnAnotherChannelIgnoredUnlessOmni",
          enabled(2, 12),
          { 2, 1, 0 },
          Blocks{ { on(1, 69), bend(2, 0) } },
          { 440.0 * bendCentre2, 220.0, {} } },
        { "midiChannelNineIgnored", enabled(0, 0), { 1, 0, 0 }, Blocks{ { on(9, 60), on(16, 61) } }, { {}, {}, {} } },
        { "keytrackingOff", KeytrackingSettings{}, { 2, 1, 1 }, Blocks{ { on(1, 60) } }, { {}, {}, {} } },
        { "modeOff", enabled(0, 0), { 0, 0, 0 }, Blocks{ { on(1, 60) } }, { {}, {}, {} } },
    };
}

class Keytracking : public ::testing::TestWithParam<TrackingCase>
{
};
} // namespace

TEST_P(Keytracking, GivesEachModeItsFrequency)
{
    const auto& c = GetParam();
    KeytrackingNoteTracker tracker;
    KeytrackingTarget targets[3];
    for (const auto& block : c.blocks)
    {
        juce::MidiBuffer midi;
        int position = 0;
        for (const auto& message : block)
            midi.addEvent(message, position++);
        tracker.process(targets, midi, c.settings, c.channels);
    }
    for (size_t mode = 0; mode < 3; ++mode)
    {
        ASSERT_EQ(targets[mode].valid, c.expected[mode].has_value()) << "mode " << mode;
        if (c.expected[mode])
        {
            EXPECT_NEAR(targets[mode].frequency, *c.expected[mode], *c.expected[mode] * 1e-5) << "mode " << mode;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MidiCases, Keytracking, ::testing::ValuesIn(trackingCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(KeytrackingNoteTracker, HoldsAtMostOneHundredTwentyEightNotesAndSkipsLongMessages)
{
    KeytrackingNoteTracker tracker;
    KeytrackingTarget targets[3];
    const uint8_t channels[3] = { 2, 0, 0 };
    juce::MidiBuffer midi;
    for (int note = 0; note < 128; ++note)
        midi.addEvent(on(1, note), note);
    const juce::uint8 sysex[] = { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7 };
    midi.addEvent(sysex, static_cast<int>(sizeof(sysex)), 200);
    tracker.process(targets, midi, enabled(0, 0), channels);
    ASSERT_TRUE(targets[0].valid);
    EXPECT_NEAR(targets[0].frequency, noteHz(127), 0.1);
}

TEST(KeytrackingThroughProcessor, WritesTheFrequencyParametersInTheSameBlock)
{
    ProcessorHarness h;
    h.set("Keytracking", 1.0f);
    h.set("KeytrackingPitchBendUp", 0.0f);
    h.set("KeytrackingPitchBendDown", 0.0f);
    h.set("Mode A Channel", 1.0f);
    h.set("Mode B Channel", 0.0f);
    h.set("Mode C Channel", 1.0f);
    const float untouchedB = h.get("Mode B Freq");
    h.prepare(48000.0, 256);

    juce::MidiBuffer midi;
    midi.addEvent(on(1, 57), 10);
    midi.addEvent(on(1, 81), 20);
    h.run(ProcessorHarness::silence(256), &midi);
    EXPECT_NEAR(h.get("Mode A Freq"), 220.0f, 0.05f);
    EXPECT_NEAR(h.get("Mode C Freq"), 880.0f, 0.05f);
    EXPECT_FLOAT_EQ(h.get("Mode B Freq"), untouchedB);
    // The engine worked from the new frequencies in that block already.
    EXPECT_NEAR(h.processor.getDelayEngine().getMode(0).getParameters().frequency, 220.0f, 0.05f);
    EXPECT_NEAR(h.processor.getDelayEngine().getMode(2).getParameters().frequency, 880.0f, 0.05f);

    h.set("Keytracking", 0.0f);
    midi.clear();
    midi.addEvent(on(1, 100), 0);
    h.run(ProcessorHarness::silence(256), &midi);
    EXPECT_NEAR(h.get("Mode A Freq"), 220.0f, 0.05f);
}
