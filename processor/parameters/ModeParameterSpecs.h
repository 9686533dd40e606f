#pragma once

#include "processor/parameters/ModeParameterTable.h"
#include "processor/settings/PluginConfig.h"

#include <array>
#include <cstddef>
#include <cstdint>

// How each of the 48 mode parameters is made: its kind, its fixed range and default or the configured range it
// takes, and how its value reads as text. One row per entry of the mode parameter table, in the same order.

// Where the range (and the default) comes from.
enum class ModeRangeSource : uint8_t
{
    choices,         // the row's choices and default index
    characterNames,  // the display names of the characters, the first one by default
    toggle,          // off or on, off by default
    fixed,           // the row's linear min, max, interval and default
    configLinear,    // the configuration's range, linear with its skew
    configLog,       // the configuration's range, logarithmic with its skew as curve constant
    configSymmetric, // the configuration's range, skewed symmetrically about its centre
    configExp        // the configuration's range, logarithmic or linear as the configuration says
};

// How a value reads as text, and the label that goes with it.
enum class ValueTextKind : uint8_t
{
    none,         // the host's own text
    percent,      // "40.0 %"
    percentFine,  // "1.50 %"
    milliseconds, // "2.00 ms"
    hertz,        // "0.5 Hz"
    integer,      // "8"
    plain,        // "1.50"
    semitones,    // "0.00 st", label "st"
    frequency,    // "150Hz", label "Hz"
    freeTime,     // "375ms", label "ms"
    gain,         // "-inf dB" at the range's minimum, label "dB"
    pan           // "C", "L50"
};

struct ModeParameterSpec
{
    ModeParameterId id;
    ModeRangeSource source;
    ValueTextKind text = ValueTextKind::none;
    float min = 0.0f;
    float max = 1.0f;
    float interval = 0.0f;
    float defaultValue = 0.0f;
    RangeConfig ModeConfig::*range = nullptr;       // configLinear, configLog, configSymmetric
    ExpRangeConfig ModeConfig::*expRange = nullptr; // configExp
    std::array<const char*, 10> choices{};          // choices, unused ones null
    int defaultChoice = 0;
};

namespace mode_parameter_specs
{
using P = ModeParameterId;
using T = ValueTextKind;

constexpr ModeParameterSpec fixed(P id, float min, float max, float interval, float defaultValue, T text)
{
    return { id, ModeRangeSource::fixed, text, min, max, interval, defaultValue };
}

constexpr ModeParameterSpec mix(P id)
{
    return fixed(id, 0.0f, 1.0f, 0.001f, 1.0f, T::percent);
}

constexpr ModeParameterSpec configured(P id, ModeRangeSource source, RangeConfig ModeConfig::*range, T text)
{
    ModeParameterSpec spec{ id, source, text };
    spec.range = range;
    return spec;
}

constexpr ModeParameterSpec configuredExp(P id, ExpRangeConfig ModeConfig::*range, T text)
{
    ModeParameterSpec spec{ id, ModeRangeSource::configExp, text };
    spec.expRange = range;
    return spec;
}

constexpr ModeParameterSpec choice(P id, std::array<const char*, 10> choices, int defaultChoice)
{
    ModeParameterSpec spec{ id, ModeRangeSource::choices };
    spec.choices = choices;
    spec.defaultChoice = defaultChoice;
    return spec;
}

constexpr ModeParameterSpec toggle(P id)
{
    return { id, ModeRangeSource::toggle };
}

constexpr auto linear = ModeRangeSource::configLinear;

inline constexpr std::array<ModeParameterSpec, numModeParameters> rows{ {
    configuredExp(P::freq, &ModeConfig::freqConfig, T::frequency),
    configuredExp(P::q, &ModeConfig::qConfig, T::none),
    choice(P::slope, { "Wide", "6 dB/oct", "12 dB/oct", "24 dB/oct" }, 1),
    choice(P::timeMode, { "Sync", "Free" }, 0),
    choice(P::noteValue, { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" }, 2),
    choice(P::noteModifier, { "Straight", "Triplet", "Dotted" }, 0),
    configured(P::freeTime, ModeRangeSource::configLog, &ModeConfig::freeTimeConfig, T::freeTime),
    fixed(P::feedback, 0.0f, 1.1f, 0.001f, 0.4f, T::percent),
    configured(P::gain, linear, &ModeConfig::modeGainConfig, T::gain),
    choice(P::delayType, { "Simple", "PingPong", "None" }, 0),
    { P::character, ModeRangeSource::characterNames },
    fixed(P::tubeInput, 0.0f, 1.0f, 0.0001f, 0.5f, T::percent),
    fixed(P::tubeDrive, 0.0f, 1.0f, 0.0001f, 0.5f, T::percent),
    mix(P::tubeMix),
    fixed(P::bbdTone, 0.0f, 1.0f, 0.0001f, 1.0f, T::percent),
    fixed(P::bbdNoise, 0.0f, 1.0f, 0.0001f, 0.0f, T::percent),
    mix(P::bbdMix),
    configured(P::saturation, linear, &ModeConfig::saturationConfig, T::plain),
    fixed(P::saturationBias, -1.0f, 1.0f, 0.001f, 0.0f, T::plain),
    mix(P::saturationMix),
    configured(P::pitchShiftSemitones, linear, &ModeConfig::pitchShiftSemitonesConfig, T::semitones),
    fixed(P::pitchShiftFormant, -12.0f, 12.0f, 0.01f, 0.0f, T::semitones),
    mix(P::pitchShiftMix),
    configured(P::frequencyShift, ModeRangeSource::configSymmetric, &ModeConfig::frequencyShiftConfig, T::frequency),
    fixed(P::frequencyShiftSpread, 0.0f, 1.0f, 0.001f, 0.0f, T::percent),
    mix(P::frequencyShiftMix),
    configured(P::bitcrusherAmount, linear, &ModeConfig::bitcrusherAmountConfig, T::percent),
    fixed(P::bitcrusherSkew, -1.0f, 1.0f, 0.001f, 0.0f, T::plain),
    mix(P::bitcrusherMix),
    configuredExp(P::disperserFrequency, &ModeConfig::disperserFrequencyConfig, T::none),
    configuredExp(P::disperserQ, &ModeConfig::disperserQConfig, T::none),
    fixed(P::disperserAmount, 1.0f, 48.0f, 1.0f, 8.0f, T::integer),
    mix(P::disperserMix),
    configured(P::flangerRate, linear, &ModeConfig::flangerRateConfig, T::hertz),
    configured(P::flangerDepth, linear, &ModeConfig::flangerDepthConfig, T::milliseconds),
    mix(P::flangerMix),
    configured(P::chorusRate, linear, &ModeConfig::chorusRateConfig, T::hertz),
    configured(P::chorusDepth, linear, &ModeConfig::chorusDepthConfig, T::milliseconds),
    fixed(P::chorusMix, 0.0f, 1.0f, 0.0001f, 1.0f, T::none),
    configured(P::flutterRate, linear, &ModeConfig::flutterRateConfig, T::hertz),
    configured(P::flutterDepth, linear, &ModeConfig::flutterDepthConfig, T::percentFine),
    mix(P::flutterMix),
    fixed(P::balance, -1.0f, 1.0f, 0.001f, 0.0f, T::pan),
    fixed(P::pingPan, -1.0f, 1.0f, 0.001f, -1.0f, T::pan),
    fixed(P::pongPan, -1.0f, 1.0f, 0.001f, 1.0f, T::pan),
    toggle(P::solo),
    toggle(P::mute),
    choice(P::channel, { "Off", "Omni", "1", "2", "3", "4", "5", "6", "7", "8" }, 1),
} };

constexpr bool inTableOrder()
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (static_cast<std::size_t>(rows[i].id) != i)
            return false;
    return true;
}
static_assert(inTableOrder(), "one row per mode parameter, in the order of the mode parameter table");
} // namespace mode_parameter_specs

inline constexpr const auto& modeParameterSpecs = mode_parameter_specs::rows;

constexpr const ModeParameterSpec& modeParameterSpec(ModeParameterId id)
{
    return modeParameterSpecs[static_cast<std::size_t>(id)];
}
