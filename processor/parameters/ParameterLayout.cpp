/*
 * Assembles the complete parameter list in a fixed order: the globals in global-table order, then
 * the three modes' parameters for A, B and C, then the keytracking parameters in their table
 * order. Table indices are cast straight to the id enums, so each table's order must match its
 * enum. Every global and keytracking kind is built in a switch, and an id it does not handle
 * yields a null entry.
 */
#include "processor/parameters/ParameterLayout.h"

#include "processor/parameters/GlobalParameterTable.h"
#include "processor/parameters/ModeParameters.h"
#include "processor/parameters/ModeParameterTable.h"

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeGlobalParameter(GlobalParameterId which, const PluginConfig& config)
{
    using P = GlobalParameterId;
    const auto& info = globalParameterInfo(which);
    const std::string id = info.id;
    const std::string hostName = info.hostName;
    // Gain parameters take the configured range and initial value with default text; in and out
    // gain share one configuration.
    const auto gain = [&](const RangeConfig& c)
    {
        return makeFloatParameterPlain(id, hostName, juce::NormalisableRange<float>(c.min, c.max, c.inc, c.skew),
                                       c.initial);
    };
    switch (which)
    {
    case P::processingMode:
        return makeChoiceParameter(id, hostName, { "L|R", "M|S" }, 0);
    case P::mix:
        return makeFloatParameterPlain(id, hostName, juce::NormalisableRange<float>(0.0f, 1.0f, 0.01f, 1.0f), 0.5f);
    case P::oversampling:
        return makeIntParameter(id, hostName, 0, 3, 0);
    case P::phase:
        return makeIntParameter(id, hostName, 0, 2, 0);
    case P::diff:
    case P::bypass:
    case P::bypassChA:
    case P::bypassChB:
        return makeBoolParameter(id, hostName, false);
    case P::inGain:
    case P::outGain:
        return gain(config.gainConfig);
    case P::truePeakClip:
        return makeIntParameter(id, hostName, 0, 1, 1);
    case P::allModesLink:
        // Marked as a meta parameter so hosts are told that changing it can change other
        // parameters.
        return std::make_unique<juce::AudioParameterBool>(juce::ParameterID(id, 0), hostName, false,
                                                          juce::AudioParameterBoolAttributes().withMeta(true));
    }
    // Only an id not handled by the switch reaches here.
    return nullptr;
}

std::unique_ptr<juce::RangedAudioParameter> makeKeytrackingParameter(KeytrackingParameterId which)
{
    using P = KeytrackingParameterId;
    const auto& info = keytrackingParameterInfo(which);
    const std::string id = info.id;
    const std::string hostName = info.hostName;
    // The float constructor's own range: the given ends with a step of 0.01.
    const auto floating = [&](float min, float max, float defaultValue)
    { return makeFloatParameterPlain(id, hostName, juce::NormalisableRange<float>(min, max, 0.01f), defaultValue); };
    switch (which)
    {
    case P::enabled:
        return makeBoolParameter(id, hostName, false);
    case P::pitchBendUp:
    case P::pitchBendDown:
        // Both bend ranges are 0 to 36 with a default of 12.
        return makeIntParameter(id, hostName, 0, 36, 12);
    case P::offset:
        return floating(-2500.0f, 2500.0f, 0.0f);
    case P::noteOffset:
        return makeIntParameter(id, hostName, -48, 48, 0);
    case P::notesPerOctave:
        return floating(0.5f, 24.0f, 12.0f);
    }
    return nullptr;
}
} // namespace

std::vector<std::string> getKeytrackingParameterIds()
{
    // Copies the ids in keytracking-table order.
    std::vector<std::string> ids;
    for (const auto& info : keytrackingParameterInfos)
        ids.emplace_back(info.id);
    return ids;
}

ParameterList createParameterLayout(const PluginConfig& config)
{
    ParameterList list;
    // 162 is the 12 global and 6 keytracking ids handled above plus 3 × 48 mode parameters.
    // Reserve only avoids reallocations, so a different count still works.
    list.reserve(162);
    // Relies on each global id's value equalling its position in the global table.
    for (std::size_t i = 0; i < globalParameterInfos.size(); ++i)
        list.push_back(makeGlobalParameter(static_cast<GlobalParameterId>(i), config));
    for (const char* letter : modeLetters)
        createModeParameterList(list, letter, config);
    for (std::size_t i = 0; i < keytrackingParameterInfos.size(); ++i)
        list.push_back(makeKeytrackingParameter(static_cast<KeytrackingParameterId>(i)));
    return list;
}
