/*
 * Tracks the held notes and pitch bend of MIDI channels 1 to 8 from raw MIDI bytes and turns them
 * into one band-pass frequency per mode. process first feeds each short message of the block to
 * handleMidiBytes, which updates that channel's record through noteOn or noteOff. It then clears
 * all three targets and, when enabled, asks computeTarget for each mode. A counter shared by all
 * channels stamps each note-on, so the latest held note is the one with the largest stamp, even
 * across channels under omni. Modes that follow the same notes split the chord into lowest, middle
 * and highest.
 */
#include "dsp/KeytrackingNoteTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Mode channel values 2 to 9 stand for MIDI channels 1 to 8; the record index is the value minus
// 2.
bool isChannel(uint8_t modeChannel)
{
    return modeChannel >= 2 && modeChannel <= 9;
}
} // namespace

KeytrackingNoteTracker::KeytrackingNoteTracker() = default;

void KeytrackingNoteTracker::handleMidiMessage(const juce::MidiMessage& message)
{
    handleMidiBytes(message.getRawData(), message.getRawDataSize());
}

void KeytrackingNoteTracker::noteOn(ChannelRecord& record, int note)
{
    const auto held = record.notes.begin() + static_cast<std::ptrdiff_t>(record.count);
    // A note already held, or a record already holding 128 notes, is ignored, so each note appears
    // once and a repeated note-on keeps its old stamp.
    if (std::find(record.notes.begin(), held, note) != held || record.count >= maxNotes)
        return;
    // The counter rises before it is stored, so the first stamp is 1 and stamps strictly increase
    // across all channels.
    ++noteCounter;
    record.notes[record.count] = note;
    record.stamps[record.count] = noteCounter;
    ++record.count;
}

void KeytrackingNoteTracker::noteOff(ChannelRecord& record, int note)
{
    const auto held = record.notes.begin() + static_cast<std::ptrdiff_t>(record.count);
    const auto found = std::find(record.notes.begin(), held, note);
    if (found == held)
        return;
    const auto index = static_cast<size_t>(found - record.notes.begin());
    // Shifting the later entries down keeps the held notes contiguous and in note-on order; a
    // note-off for a note not held changes nothing.
    for (size_t i = index; i + 1 < record.count; ++i)
    {
        record.notes[i] = record.notes[i + 1];
        record.stamps[i] = record.stamps[i + 1];
    }
    --record.count;
}

void KeytrackingNoteTracker::handleMidiBytes(const uint8_t* data, int numBytes)
{
    if (data == nullptr || numBytes < 1)
        return;
    const uint8_t status = data[0];
    // Bytes without a status bit (running status) and system messages are skipped.
    if (status < 0x80 || status >= 0xF0)
        return;
    const int channel = status & 0x0F; // 0 for MIDI channel 1
    // MIDI channels 9 to 16 are not tracked.
    if (channel >= numChannels)
        return;
    auto& record = records[static_cast<size_t>(channel)];
    const int kind = status & 0xF0;
    // Missing data bytes read as 0, but each handled kind still needs three bytes.
    const int first = numBytes > 1 ? data[1] & 0x7F : 0;
    const int second = numBytes > 2 ? data[2] & 0x7F : 0;

    // A note-on with velocity 0 counts as a note-off.
    if (kind == 0x90 && numBytes >= 3 && second > 0)
        noteOn(record, first);
    else if ((kind == 0x80 || kind == 0x90) && numBytes >= 3)
        noteOff(record, first);
    else if (kind == 0xE0 && numBytes >= 3)
    {
        // The 14-bit value has its low seven bits first: bytes 0x00 0x40 give 64 * 128 = 8192, the
        // centre. lastPitchBend keeps the latest bend on any channel for omni modes.
        record.pitchBend = second * 128 + first;
        lastPitchBend = record.pitchBend;
    }
}

bool KeytrackingNoteTracker::channelHoldsNotes(uint8_t modeChannel) const
{
    return isChannel(modeChannel) && records[static_cast<size_t>(modeChannel - 2)].count > 0;
}

bool KeytrackingNoteTracker::anyChannelHoldsNotes() const
{
    return std::any_of(records.begin(), records.end(), [](const ChannelRecord& r) { return r.count > 0; });
}

void KeytrackingNoteTracker::process(KeytrackingTarget targets[3], const juce::MidiBuffer& midi,
                                     const KeytrackingSettings& settings, const uint8_t modeChannel[3])
{
    for (const auto metadata : midi)
    {
        // Longer messages are system messages; they are skipped before anything is built from them.
        if (metadata.numBytes > 8)
            continue;
        handleMidiBytes(metadata.data, metadata.numBytes);
    }

    // Targets are cleared even when disabled, after the MIDI has been read, so held notes stay
    // tracked while keytracking is off.
    for (int mode = 0; mode < 3; ++mode)
        targets[mode] = {};
    if (!settings.enabled)
        return;

    for (int mode = 0; mode < 3; ++mode)
    {
        float frequency = 0.0f;
        if (computeTarget(mode, settings, modeChannel, frequency))
            targets[mode] = { true, frequency };
    }
}

bool KeytrackingNoteTracker::computeTarget(int mode, const KeytrackingSettings& settings, const uint8_t modeChannel[3],
                                           float& frequency) const
{
    const uint8_t own = modeChannel[mode];
    if (own == KeytrackingChannel::off || (own != KeytrackingChannel::omni && !isChannel(own)))
        return false;

    // Which modes follow the same notes as this one.
    bool sharing[3] = { false, false, false };
    for (int other = 0; other < 3; ++other)
    {
        const uint8_t theirs = modeChannel[other];
        if (other == mode)
            sharing[other] = true;
        else if (own == KeytrackingChannel::omni)
            sharing[other] = theirs == KeytrackingChannel::omni || channelHoldsNotes(theirs);
        else
            sharing[other] = theirs == own || (theirs == KeytrackingChannel::omni && anyChannelHoldsNotes());
    }
    const int shareCount = sharing[0] + sharing[1] + sharing[2];

    // The notes considered: the channel's, or all eight channels' in channel order under omni.
    int lowest = 128, highest = -1, latest = -1, considered = 0;
    uint64_t latestStamp = 0;
    const auto consider = [&](const ChannelRecord& record)
    {
        for (size_t i = 0; i < record.count; ++i)
        {
            const int note = record.notes[i];
            lowest = std::min(lowest, note);
            highest = std::max(highest, note);
            // The first note seen is taken as latest; a later one replaces it only with a strictly
            // larger stamp.
            if (latest < 0 || record.stamps[i] > latestStamp)
            {
                latest = note;
                latestStamp = record.stamps[i];
            }
            ++considered;
        }
    };
    if (own == KeytrackingChannel::omni)
        for (const auto& record : records)
            consider(record);
    else
        consider(records[static_cast<size_t>(own - 2)]);
    if (considered == 0)
        return false;

    int note = latest;
    // With two sharing modes the lower-indexed one takes the lowest note and the other the
    // highest, e.g. modes 1 and 2 get lowest and highest.
    if (shareCount == 2)
    {
        const int firstSharing = sharing[0] ? 0 : sharing[1] ? 1 : 2;
        note = mode == firstSharing ? lowest : highest;
    }
    else if (shareCount == 3)
    {
        if (mode == 0)
            note = lowest;
        else if (mode == 2)
            note = highest;
        else
        {
            // With fewer than three held notes the middle mode gets no target.
            if (considered < 3)
                return false;
            // The middle note: closest to the centre of the chord, the lower one on a tie.
            int best = -1;
            int bestDistance = 0;
            const auto pick = [&](const ChannelRecord& record)
            {
                for (size_t i = 0; i < record.count; ++i)
                {
                    const int candidate = record.notes[i];
                    // Twice the distance to the chord centre keeps it whole: for 60, 64 and 67 the
                    // sum is 127, giving distances 7, 1 and 7, so 64 wins.
                    const int distance = std::abs(2 * candidate - (lowest + highest));
                    if (best < 0 || distance < bestDistance || (distance == bestDistance && candidate < best))
                    {
                        best = candidate;
                        bestDistance = distance;
                    }
                }
            };
            if (own == KeytrackingChannel::omni)
                for (const auto& record : records)
                    pick(record);
            else
                pick(records[static_cast<size_t>(own - 2)]);
            note = best;
        }
    }

    const int32_t bend =
        own == KeytrackingChannel::omni ? lastPitchBend : records[static_cast<size_t>(own - 2)].pitchBend;
    const float notesPerOctave = settings.notesPerOctave;
    const float noteFactor = std::exp2(static_cast<float>(note + settings.noteOffset - 69) / notesPerOctave);
    // Bend 0 to 16383 maps to -1 to +1; the centre 8192 gives 1/16383, about 0.00006, not exactly
    // zero.
    const float position = (static_cast<float>(std::clamp(bend, 0, 16383)) / 16383.0f - 0.5f) * 2.0f;
    const float steps = position < 0.0f ? position * static_cast<float>(settings.pitchBendDown)
                                        : position * static_cast<float>(settings.pitchBendUp);
    const float bendFactor = std::exp2(steps / notesPerOctave);
    // Note 69 with no offsets and a centred bend gives about 440 Hz; note 81 with 12 notes per
    // octave gives about 880 Hz.
    const float f = bendFactor * noteFactor * 440.0f + settings.offset;
    // A non-finite result, such as from notesPerOctave of 0, falls back to 25 Hz; any other result
    // is clamped to 25 to 20000 Hz.
    frequency = std::isfinite(f) ? std::clamp(f, 25.0f, 20000.0f) : 25.0f;
    return true;
}
