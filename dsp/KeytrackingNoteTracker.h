#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

// The global keytracking settings, read by the processor every block.
struct KeytrackingSettings
{
    bool enabled = false;
    int32_t pitchBendUp = 12;
    int32_t pitchBendDown = 12;
    float offset = 0.0f; // Hz, added after the note's frequency
    int32_t noteOffset = 0;
    float notesPerOctave = 12.0f;
};

struct KeytrackingTarget
{
    bool valid = false;
    float frequency = 0.0f; // Hz
};

// Mode "Channel" choice: 0 off, 1 omni (MIDI channels 1 to 8), 2..9 MIDI channels 1 to 8.
struct KeytrackingChannel
{
    static constexpr uint8_t off = 0;
    static constexpr uint8_t omni = 1;
};

// Keeps the held notes and the pitch bend of MIDI channels 1 to 8 and turns them into one band-pass
// frequency per mode. When several modes follow the same notes, the chord is split between them.
class KeytrackingNoteTracker
{
public:
    static constexpr int numChannels = 8;
    static constexpr int maxNotes = 128;

    KeytrackingNoteTracker();

    void handleMidiMessage(const juce::MidiMessage& message);
    // The same from raw bytes; what process uses, so that no message object is built on the audio thread.
    void handleMidiBytes(const uint8_t* data, int numBytes);

    void process(KeytrackingTarget targets[3], const juce::MidiBuffer& midi, const KeytrackingSettings& settings,
                 const uint8_t modeChannel[3]);

private:
    struct ChannelRecord
    {
        std::array<int32_t, maxNotes> notes{};
        std::array<uint64_t, maxNotes> stamps{};
        uint64_t count = 0;
        int32_t pitchBend = 8192;
    };

    bool channelHoldsNotes(uint8_t modeChannel) const;
    bool anyChannelHoldsNotes() const;
    bool computeTarget(int mode, const KeytrackingSettings& settings, const uint8_t modeChannel[3],
                       float& frequency) const;
    void noteOn(ChannelRecord& record, int note);
    void noteOff(ChannelRecord& record, int note);

    std::array<ChannelRecord, numChannels> records;
    int32_t lastPitchBend = 8192;
    uint64_t noteCounter = 0;
};
