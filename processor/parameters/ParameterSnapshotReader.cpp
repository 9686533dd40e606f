/*
 * Copies each parameter's current raw value into the engine's plain snapshot records, converting
 * the float to the type of the destination field through overloads. Global values are read one by
 * one. Each mode is read through the mode table, with character fields sent into the character
 * block, and keytracking is read through its own table. The caller supplies the sample rate and
 * tempo, which are not parameters.
 */
#include "processor/parameters/ParameterSnapshotReader.h"

namespace
{
float loadRaw(const std::atomic<float>* raw)
{
    // A relaxed load orders nothing across parameters, so one block may mix values from before and
    // after a concurrent host change.
    return raw->load(std::memory_order_relaxed);
}

void readRawValue(float& field, const std::atomic<float>* raw)
{
    field = loadRaw(raw);
}

void readRawValue(bool& field, const std::atomic<float>* raw)
{
    // Any raw value above one half reads as true: 0.7 gives true, 0.5 gives false.
    field = loadRaw(raw) > 0.5f;
}

void readRawValue(uint8_t& field, const std::atomic<float>* raw)
{
    // Truncates toward zero through int first, so a raw 2.9 becomes 2.
    field = static_cast<uint8_t>(static_cast<int>(loadRaw(raw)));
}

void readRawValue(int32_t& field, const std::atomic<float>* raw)
{
    field = static_cast<int32_t>(loadRaw(raw));
}
} // namespace

ModeParameterSnapshot readModeParameterSnapshot(const ModeParameterPointers& pointers)
{
    ModeParameterSnapshot snapshot;
    // Walks the parameter table in pointer order; a field that names a character value lands in the
    // character block, every other one in the snapshot itself.
    const auto read = [&pointers](auto& record, auto& characters)
    {
// The requires test is decided at compile time, so a field name that exists in the character block
// is written only there, never to the record.
#define TESSEL_READ_MODE_VALUE(field, suffix, hostSuffix, linked) \
    if constexpr (requires { characters.field; })                 \
        readRawValue(characters.field, pointers.field);           \
    else                                                          \
        readRawValue(record.field, pointers.field);
        TESSEL_MODE_PARAMETERS(TESSEL_READ_MODE_VALUE)
#undef TESSEL_READ_MODE_VALUE
    };
    // The same snapshot serves as both the plain record and the owner of its character block.
    read(snapshot, snapshot.characterValues);
    return snapshot;
}

ParameterSnapshot readParameterSnapshot(const ParameterPointers& pointers, float sampleRate, float bpm)
{
    ParameterSnapshot snapshot;
    readRawValue(snapshot.inGain, pointers.inGain);
    readRawValue(snapshot.outGain, pointers.outGain);
    readRawValue(snapshot.midSide, pointers.processingMode);
    readRawValue(snapshot.bypass, pointers.bypass);
    readRawValue(snapshot.bypassChannelA, pointers.bypassChA);
    readRawValue(snapshot.bypassChannelB, pointers.bypassChB);
    readRawValue(snapshot.mix, pointers.mix);
    readRawValue(snapshot.phase, pointers.phase);
    readRawValue(snapshot.diff, pointers.diff);
    readRawValue(snapshot.oversampling, pointers.oversampling);
    snapshot.sampleRate = sampleRate;
    snapshot.tempo = bpm;
    readRawValue(snapshot.truePeakClip, pointers.truePeakClip);
    // Modes A, B and C fill slots 0, 1 and 2 in that order.
    snapshot.modes[0] = readModeParameterSnapshot(pointers.modeA);
    snapshot.modes[1] = readModeParameterSnapshot(pointers.modeB);
    snapshot.modes[2] = readModeParameterSnapshot(pointers.modeC);
    return snapshot;
}

KeytrackingSettings readKeytrackingSettings(const KeytrackingParameterPointers& pointers)
{
    KeytrackingSettings settings;
#define TESSEL_READ_KEYTRACKING_VALUE(field, id, hostName) readRawValue(settings.field, pointers.field);
    TESSEL_KEYTRACKING_PARAMETERS(TESSEL_READ_KEYTRACKING_VALUE)
#undef TESSEL_READ_KEYTRACKING_VALUE
    return settings;
}
