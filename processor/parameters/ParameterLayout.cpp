#include "processor/parameters/ParameterLayout.h"

#include "processor/parameters/ModeParameters.h"

#include <cmath>

namespace
{
juce::ParameterID parameterId(const std::string& id)
{
    return juce::ParameterID(juce::String(id), 0);
}

std::unique_ptr<juce::RangedAudioParameter> makeIntParameter(const std::string& id, const std::string& hostName,
                                                             int min, int max, int defaultValue)
{
    return std::make_unique<juce::AudioParameterInt>(parameterId(id), juce::String(hostName), min, max, defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> makeGainParameter(const std::string& id, const std::string& hostName,
                                                              const RangeConfig& config)
{
    return makeFloatParameterPlain(id, hostName,
                                   juce::NormalisableRange<float>(config.min, config.max, config.inc, config.skew),
                                   config.initial);
}
} // namespace

std::unique_ptr<juce::RangedAudioParameter> makeChoiceParameter(const std::string& id, const std::string& hostName,
                                                                const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice>(parameterId(id), juce::String(hostName), choices,
                                                        defaultIndex);
}

std::unique_ptr<juce::RangedAudioParameter> makeFloatParameter(const std::string& id, const std::string& hostName,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes)
{
    return std::make_unique<juce::AudioParameterFloat>(parameterId(id), juce::String(hostName), range, defaultValue,
                                                       attributes);
}

std::unique_ptr<juce::RangedAudioParameter> makeFloatParameterPlain(const std::string& id, const std::string& hostName,
                                                                    juce::NormalisableRange<float> range,
                                                                    float defaultValue)
{
    return makeFloatParameter(id, hostName, range, defaultValue, {});
}

std::unique_ptr<juce::RangedAudioParameter> makeBoolParameter(const std::string& id, const std::string& hostName,
                                                              bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool>(parameterId(id), juce::String(hostName), defaultValue);
}

juce::NormalisableRange<float> getNormalisableRangeLog(float min, float max, float k, float interval)
{
    const auto fromNormalised = [k](float start, float end, float x)
    {
        const double scale = (std::exp2(static_cast<double>(k) * x) - 1.0) / (std::exp2(static_cast<double>(k)) - 1.0);
        if (x >= 1.0f)
            return end;
        return static_cast<float>(start + (end - start) * scale);
    };
    const auto toNormalised = [k](float start, float end, float v)
    {
        const double clamped = juce::jlimit(static_cast<double>(start), static_cast<double>(end),
                                            static_cast<double>(v));
        const double x = std::log2((std::exp2(static_cast<double>(k)) - 1.0) * (clamped - start) / (end - start) + 1.0)
                         / k;
        return static_cast<float>(x);
    };
    juce::NormalisableRange<float> range(min, max, fromNormalised, toNormalised);
    range.interval = interval;
    return range;
}

std::unique_ptr<juce::RangedAudioParameter>
    makeFloatParameterFromConfig(const std::string& id, const std::string& hostName, const ExpRangeConfig& config,
                                 const juce::AudioParameterFloatAttributes& attributes)
{
    const auto range = config.exponential
                           ? getNormalisableRangeLog(config.min, config.max, config.skew, config.inc)
                           : juce::NormalisableRange<float>(config.min, config.max, config.inc, config.skew, false);
    return makeFloatParameter(id, hostName, range, config.initial, attributes);
}

std::unique_ptr<juce::RangedAudioParameter>
    makeFloatParameterFromConfig(const std::string& id, const std::string& hostName, const ExpRangeConfig& config)
{
    return makeFloatParameterFromConfig(id, hostName, config, {});
}

void addGlobalParameters(ParameterList& list, float mixDefault)
{
    list.push_back(makeChoiceParameter("Processing Mode", "PROCESSING MODE", { "L|R", "M|S" }, 0));
    list.push_back(makeFloatParameterPlain("Mix", "MIX", juce::NormalisableRange<float>(0.0f, 1.0f, 0.01f, 1.0f),
                                           mixDefault));
    list.push_back(makeIntParameter("Oversampling", "OVERSAMPLING", 0, 3, 0));
    list.push_back(makeIntParameter("Phase", "PHASE", 0, 2, 0));
    list.push_back(makeBoolParameter("Diff", "DIFF", false));
    list.push_back(makeBoolParameter("Bypass", "BYPASS", false));
    list.push_back(makeBoolParameter("Bypass ChA", "BYPASS CH A", false));
    list.push_back(makeBoolParameter("Bypass ChB", "BYPASS CH B", false));
}

std::unique_ptr<juce::RangedAudioParameter> makeInGainParameter(const RangeConfig& config)
{
    return makeGainParameter("InGain", "IN", config);
}

std::unique_ptr<juce::RangedAudioParameter> makeOutGainParameter(const RangeConfig& config)
{
    return makeGainParameter("OutGain", "OUT", config);
}

std::unique_ptr<juce::RangedAudioParameter> makeTruePeakClipParameter(int min, int max, int defaultValue)
{
    return makeIntParameter("True Peak Clip", "TRUE PEAK CLIP", min, max, defaultValue);
}

void addKeytrackingParameters(ParameterList& list)
{
    list.push_back(makeBoolParameter("Keytracking", "KEYTRACKING", false));
    list.push_back(makeIntParameter("KeytrackingPitchBendUp", "KEYTRACKINGPITCHBENDUP", 0, 36, 12));
    list.push_back(makeIntParameter("KeytrackingPitchBendDown", "KEYTRACKINGPITCHBENDOWN", 0, 36, 12));
    list.push_back(std::make_unique<juce::AudioParameterFloat>(parameterId("KeytrackingOffset"), "KEYTRACKINGOFFSET",
                                                               -2500.0f, 2500.0f, 0.0f));
    list.push_back(makeIntParameter("KeytrackingNoteOffset", "KEYTRACKINGNOTEOFFSET", -48, 48, 0));
    list.push_back(std::make_unique<juce::AudioParameterFloat>(
        parameterId("KeytrackingNotesPerOctave"), "KEYTRACKINGNOTESPEROCTAVE", 0.5f, 24.0f, 12.0f));
}

std::vector<std::string> getKeytrackingParameterIds()
{
    ParameterList temporary;
    addKeytrackingParameters(temporary);
    std::vector<std::string> ids;
    ids.reserve(temporary.size());
    for (const auto& parameter : temporary)
        ids.push_back(parameter->getParameterID().toStdString());
    return ids;
}

ParameterList createParameterLayout(const PluginConfig& config)
{
    ParameterList list;
    list.reserve(162);
    addGlobalParameters(list, 0.5f);
    list.push_back(makeInGainParameter(config.gainConfig));
    list.push_back(makeOutGainParameter(config.gainConfig));
    list.push_back(makeTruePeakClipParameter(0, 1, 1));
    list.push_back(std::make_unique<juce::AudioParameterBool>(
        parameterId("All Modes Link"), "ALL MODES LINK", false, juce::AudioParameterBoolAttributes().withMeta(true)));
    for (const char* letter : { "A", "B", "C" })
        createModeParameterList(list, letter, config);
    addKeytrackingParameters(list);
    return list;
}
