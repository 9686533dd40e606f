#include "processor/parameters/ModeParameters.h"

#include "processor/parameters/ModeParameterTable.h"
#include "processor/parameters/ParameterTexts.h"
#include "processor/ProductTexts.h"

namespace
{
using Attributes = juce::AudioParameterFloatAttributes;
using Range = juce::NormalisableRange<float>;

Attributes texts(std::function<juce::String(float, int)> toText, std::function<float(const juce::String&)> fromText,
                 const char* label = "")
{
    return Attributes()
        .withLabel(label)
        .withStringFromValueFunction(std::move(toText))
        .withValueFromStringFunction(std::move(fromText));
}

Attributes percentTexts()
{
    return texts(percentValueToText, percentTextToValue);
}

Attributes numberTexts(std::function<juce::String(float, int)> toText, const char* label = "")
{
    return texts(std::move(toText), numberTextToValue, label);
}

Range linear(float min, float max, float interval)
{
    return Range(min, max, interval, 1.0f);
}

Range linear(const RangeConfig& config)
{
    return Range(config.min, config.max, config.inc, config.skew);
}

juce::StringArray characterChoices()
{
    juce::StringArray choices;
    for (const auto& name : getCharacterDisplayNames())
        choices.add(juce::String(name));
    return choices;
}

std::unique_ptr<juce::RangedAudioParameter> makeModeParameter(ModeParameterId which, const std::string& id,
                                                              const std::string& hostName, const ModeConfig& mode,
                                                              const ExpRangeConfig& freqConfig)
{
    using P = ModeParameterId;
    switch (which)
    {
    case P::freq:
        return makeFloatParameterFromConfig(id, hostName, freqConfig, texts(frequencyValueToText, frequencyTextToValue, "Hz"));
    case P::q:
        return makeFloatParameterFromConfig(id, hostName, mode.qConfig);
    case P::slope:
        return makeChoiceParameter(id, hostName, { "Wide", "6 dB/oct", "12 dB/oct", "24 dB/oct" }, 1);
    case P::timeMode:
        return makeChoiceParameter(id, hostName, { "Sync", "Free" }, 0);
    case P::noteValue:
        return makeChoiceParameter(id, hostName, { "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" }, 2);
    case P::noteModifier:
        return makeChoiceParameter(id, hostName, { "Straight", "Triplet", "Dotted" }, 0);
    case P::freeTime:
    {
        const auto& c = mode.freeTimeConfig;
        return makeFloatParameter(id, hostName, getNormalisableRangeLog(c.min, c.max, c.skew, c.inc), c.initial,
                                  numberTexts(freeTimeValueToText, "ms"));
    }
    case P::feedback:
        return makeFloatParameter(id, hostName, linear(0.0f, 1.1f, 0.001f), 0.4f, percentTexts());
    case P::gain:
    {
        const auto& c = mode.modeGainConfig;
        return makeFloatParameter(id, hostName, linear(c), c.initial,
                                  texts(makeGainValueToText(c.min), makeGainTextToValue(c.min), "dB"));
    }
    case P::delayType:
        return makeChoiceParameter(id, hostName, { "Simple", "PingPong", "None" }, 0);
    case P::character:
        return makeChoiceParameter(id, hostName, characterChoices(), 0);
    case P::tubeInput:
    case P::tubeDrive:
        return makeFloatParameter(id, hostName, linear(0.0f, 1.0f, 0.0001f), 0.5f, percentTexts());
    case P::bbdTone:
        return makeFloatParameter(id, hostName, linear(0.0f, 1.0f, 0.0001f), 1.0f, percentTexts());
    case P::bbdNoise:
        return makeFloatParameter(id, hostName, linear(0.0f, 1.0f, 0.0001f), 0.0f, percentTexts());
    case P::saturation:
        return makeFloatParameter(id, hostName, linear(mode.saturationConfig), mode.saturationConfig.initial,
                                  numberTexts(plainValueToText));
    case P::saturationBias:
    case P::bitcrusherSkew:
        return makeFloatParameter(id, hostName, linear(-1.0f, 1.0f, 0.001f), 0.0f, numberTexts(plainValueToText));
    case P::pitchShiftSemitones:
        return makeFloatParameter(id, hostName, linear(mode.pitchShiftSemitonesConfig),
                                  mode.pitchShiftSemitonesConfig.initial, numberTexts(semitonesValueToText, "st"));
    case P::pitchShiftFormant:
        return makeFloatParameter(id, hostName, linear(-12.0f, 12.0f, 0.01f), 0.0f,
                                  numberTexts(semitonesValueToText, "st"));
    case P::frequencyShift:
    {
        const auto& c = mode.frequencyShiftConfig;
        return makeFloatParameter(id, hostName, Range(c.min, c.max, c.inc, c.skew, true), c.initial,
                                  texts(frequencyValueToText, frequencyTextToValue, "Hz"));
    }
    case P::frequencyShiftSpread:
        return makeFloatParameter(id, hostName, linear(0.0f, 1.0f, 0.001f), 0.0f, percentTexts());
    case P::bitcrusherAmount:
        return makeFloatParameter(id, hostName, linear(mode.bitcrusherAmountConfig),
                                  mode.bitcrusherAmountConfig.initial, percentTexts());
    case P::disperserFrequency:
        return makeFloatParameterFromConfig(id, hostName, mode.disperserFrequencyConfig);
    case P::disperserQ:
        return makeFloatParameterFromConfig(id, hostName, mode.disperserQConfig);
    case P::disperserAmount:
        return makeFloatParameter(id, hostName, linear(1.0f, 48.0f, 1.0f), 8.0f, numberTexts(integerValueToText));
    case P::flangerRate:
        return makeFloatParameter(id, hostName, linear(mode.flangerRateConfig), mode.flangerRateConfig.initial,
                                  numberTexts(hertzValueToText));
    case P::flangerDepth:
        return makeFloatParameter(id, hostName, linear(mode.flangerDepthConfig), mode.flangerDepthConfig.initial,
                                  numberTexts(millisecondsValueToText));
    case P::chorusRate:
        return makeFloatParameter(id, hostName, linear(mode.chorusRateConfig), mode.chorusRateConfig.initial,
                                  numberTexts(hertzValueToText));
    case P::chorusDepth:
        return makeFloatParameter(id, hostName, linear(mode.chorusDepthConfig), mode.chorusDepthConfig.initial,
                                  numberTexts(millisecondsValueToText));
    case P::chorusMix:
        return makeFloatParameterPlain(id, hostName, linear(0.0f, 1.0f, 0.0001f), 1.0f);
    case P::flutterRate:
        return makeFloatParameter(id, hostName, linear(mode.flutterRateConfig), mode.flutterRateConfig.initial,
                                  numberTexts(hertzValueToText));
    case P::flutterDepth:
        return makeFloatParameter(id, hostName, linear(mode.flutterDepthConfig), mode.flutterDepthConfig.initial,
                                  texts(percentFineValueToText, percentTextToValue));
    case P::tubeMix:
    case P::bbdMix:
    case P::saturationMix:
    case P::pitchShiftMix:
    case P::frequencyShiftMix:
    case P::bitcrusherMix:
    case P::disperserMix:
    case P::flangerMix:
    case P::flutterMix:
        return makeCharacterMixParameter(id, hostName);
    case P::balance:
        return makeFloatParameter(id, hostName, linear(-1.0f, 1.0f, 0.001f), 0.0f, texts(panValueToText, panTextToValue));
    case P::pingPan:
        return makeFloatParameter(id, hostName, linear(-1.0f, 1.0f, 0.001f), -1.0f, texts(panValueToText, panTextToValue));
    case P::pongPan:
        return makeFloatParameter(id, hostName, linear(-1.0f, 1.0f, 0.001f), 1.0f, texts(panValueToText, panTextToValue));
    case P::solo:
    case P::mute:
        return makeBoolParameter(id, hostName, false);
    case P::channel:
        return makeChoiceParameter(id, hostName, { "Off", "Omni", "1", "2", "3", "4", "5", "6", "7", "8" }, 1);
    }
    return nullptr;
}
} // namespace

std::unique_ptr<juce::RangedAudioParameter> makeCharacterMixParameter(const std::string& id,
                                                                      const std::string& hostName)
{
    return makeFloatParameter(id, hostName, linear(0.0f, 1.0f, 0.001f), 1.0f, percentTexts());
}

void createModeParameterList(ParameterList& list, const std::string& modeLetter, const PluginConfig& config)
{
    const auto& mode = config.mode;
    const std::size_t modeIndex = modeLetter == "A" ? 0 : (modeLetter == "B" ? 1 : 2);
    ExpRangeConfig freqConfig = mode.freqConfig;
    freqConfig.initial = mode.freqInitials[modeIndex];

    for (std::size_t i = 0; i < numModeParameters; ++i)
    {
        const auto& info = modeParameterInfos[i];
        list.push_back(makeModeParameter(static_cast<ModeParameterId>(i), modeParameterId(modeLetter, info.suffix),
                                         modeParameterHostName(modeLetter, info.hostSuffix), mode, freqConfig));
    }
}
