#pragma once

#include <array>
#include <cstddef>

// The one list of the 12 global parameters and the one of the 6 keytracking parameters, each in layout order.
// Everything that names them (the layout, the raw-value pointers, the state order, the keytracking reader, the
// link condition, the controls' bypass look) takes the identifiers from here.
//
// X(field, id, hostName, savedAfterModes)
//   field           : member name in per-parameter records
//   id              : parameter identifier
//   hostName        : name shown to the host
//   savedAfterModes : written after the three modes in the saved state (the layout puts it before them)
#define TESSEL_GLOBAL_PARAMETERS(X)                                \
    X(processingMode, "Processing Mode", "PROCESSING MODE", false) \
    X(mix, "Mix", "MIX", false)                                    \
    X(oversampling, "Oversampling", "OVERSAMPLING", false)         \
    X(phase, "Phase", "PHASE", false)                              \
    X(diff, "Diff", "DIFF", false)                                 \
    X(bypass, "Bypass", "BYPASS", false)                           \
    X(bypassChA, "Bypass ChA", "BYPASS CH A", false)               \
    X(bypassChB, "Bypass ChB", "BYPASS CH B", false)               \
    X(inGain, "InGain", "IN", false)                               \
    X(outGain, "OutGain", "OUT", false)                            \
    X(truePeakClip, "True Peak Clip", "TRUE PEAK CLIP", false)     \
    X(allModesLink, "All Modes Link", "ALL MODES LINK", true)

// X(field, id, hostName): the field names are those of the keytracking settings.
#define TESSEL_KEYTRACKING_PARAMETERS(X)                                    \
    X(enabled, "Keytracking", "KEYTRACKING")                                \
    X(pitchBendUp, "KeytrackingPitchBendUp", "KEYTRACKINGPITCHBENDUP")      \
    X(pitchBendDown, "KeytrackingPitchBendDown", "KEYTRACKINGPITCHBENDOWN") \
    X(offset, "KeytrackingOffset", "KEYTRACKINGOFFSET")                     \
    X(noteOffset, "KeytrackingNoteOffset", "KEYTRACKINGNOTEOFFSET")         \
    X(notesPerOctave, "KeytrackingNotesPerOctave", "KEYTRACKINGNOTESPEROCTAVE")

struct GlobalParameterInfo
{
    const char* id;
    const char* hostName;
    bool savedAfterModes;
};

struct KeytrackingParameterInfo
{
    const char* id;
    const char* hostName;
};

enum class GlobalParameterId : std::size_t
{
#define TESSEL_GLOBAL_PARAMETER_ENUM(field, id, hostName, savedAfterModes) field,
    TESSEL_GLOBAL_PARAMETERS(TESSEL_GLOBAL_PARAMETER_ENUM)
#undef TESSEL_GLOBAL_PARAMETER_ENUM
};

enum class KeytrackingParameterId : std::size_t
{
#define TESSEL_KEYTRACKING_PARAMETER_ENUM(field, id, hostName) field,
    TESSEL_KEYTRACKING_PARAMETERS(TESSEL_KEYTRACKING_PARAMETER_ENUM)
#undef TESSEL_KEYTRACKING_PARAMETER_ENUM
};

inline constexpr std::array<GlobalParameterInfo, 12> globalParameterInfos{ {
#define TESSEL_GLOBAL_PARAMETER_INFO(field, id, hostName, savedAfterModes) { id, hostName, savedAfterModes },
    TESSEL_GLOBAL_PARAMETERS(TESSEL_GLOBAL_PARAMETER_INFO)
#undef TESSEL_GLOBAL_PARAMETER_INFO
} };

inline constexpr std::array<KeytrackingParameterInfo, 6> keytrackingParameterInfos{ {
#define TESSEL_KEYTRACKING_PARAMETER_INFO(field, id, hostName) { id, hostName },
    TESSEL_KEYTRACKING_PARAMETERS(TESSEL_KEYTRACKING_PARAMETER_INFO)
#undef TESSEL_KEYTRACKING_PARAMETER_INFO
} };

constexpr const GlobalParameterInfo& globalParameterInfo(GlobalParameterId which)
{
    return globalParameterInfos[static_cast<std::size_t>(which)];
}

constexpr const KeytrackingParameterInfo& keytrackingParameterInfo(KeytrackingParameterId which)
{
    return keytrackingParameterInfos[static_cast<std::size_t>(which)];
}

// "Bypass"
constexpr const char* parameterId(GlobalParameterId which)
{
    return globalParameterInfo(which).id;
}

// "KeytrackingOffset"
constexpr const char* parameterId(KeytrackingParameterId which)
{
    return keytrackingParameterInfo(which).id;
}
