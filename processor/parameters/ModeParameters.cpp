/*
 * Builds the JUCE parameter objects for one mode by walking the spec rows in order. Each row's
 * range source picks a factory: choice, bool, or float with a fixed or a configured range. Its
 * text kind picks the string conversion attributes. Configured ranges are read from the
 * configuration's mode section through the member pointers stored in the row. Output order is
 * spec-row order, which a static assert in the specs ties to table order.
 */
#include "processor/parameters/ModeParameters.h"

#include "processor/parameters/ModeParameterSpecs.h"
#include "processor/parameters/ModeParameterTable.h"
#include "processor/parameters/ParameterTexts.h"
#include "processor/ProductTexts.h"

namespace
{
using Attributes = juce::AudioParameterFloatAttributes;
using Range = juce::NormalisableRange<float>;

// Packs the two conversion functions and a label into float attributes. The label defaults to
// empty, so only the kinds that pass one show a unit.
Attributes texts(std::function<juce::String(float, int)> toText, std::function<float(const juce::String&)> fromText,
                 const char* label = "")
{
    return Attributes()
        .withLabel(label)
        .withStringFromValueFunction(std::move(toText))
        .withValueFromStringFunction(std::move(fromText));
}

// Maps a text kind to its attributes. rangeMinimum is used only by the gain kind, whose
// conversions are built around the range's bottom value, so each gain parameter gets its own pair.
Attributes textAttributes(ValueTextKind kind, float rangeMinimum)
{
    using T = ValueTextKind;
    switch (kind)
    {
    case T::none:
        // Default attributes leave the parameter's text to JUCE's own conversion.
        return {};
    case T::percent:
        return texts(percentValueToText, percentTextToValue);
    case T::percentFine:
        return texts(percentFineValueToText, percentTextToValue);
    case T::milliseconds:
        return texts(millisecondsValueToText, numberTextToValue);
    case T::hertz:
        return texts(hertzValueToText, numberTextToValue);
    case T::integer:
        return texts(integerValueToText, numberTextToValue);
    case T::plain:
        return texts(plainValueToText, numberTextToValue);
    case T::semitones:
        return texts(semitonesValueToText, numberTextToValue, "st");
    case T::frequency:
        return texts(frequencyValueToText, frequencyTextToValue, "Hz");
    case T::freeTime:
        return texts(freeTimeValueToText, numberTextToValue, "ms");
    case T::gain:
        return texts(makeGainValueToText(rangeMinimum), makeGainTextToValue(rangeMinimum), "dB");
    case T::pan:
        return texts(panValueToText, panTextToValue);
    }
    // Reached only for a value outside the listed enumerators; it falls back to the default text
    // as well.
    return {};
}

// One choice per character display name, in the order they are returned. makeModeParameter gives
// index 0 as the default.
juce::StringArray characterChoices()
{
    juce::StringArray choices;
    for (const auto& name : getCharacterDisplayNames())
        choices.add(juce::String(name));
    return choices;
}

// The choices array always has 10 slots and rows fill fewer. Null slots are skipped wherever they
// fall, e.g. the slope row yields 4 choices.
juce::StringArray choicesOf(const ModeParameterSpec& spec)
{
    juce::StringArray choices;
    for (const char* choice : spec.choices)
        if (choice != nullptr)
            choices.add(choice);
    return choices;
}

std::unique_ptr<juce::RangedAudioParameter> makeModeParameter(const ModeParameterSpec& spec, const std::string& id,
                                                              const std::string& hostName, const ModeConfig& mode,
                                                              std::size_t modeIndex)
{
    using S = ModeRangeSource;
    switch (spec.source)
    {
    case S::choices:
        return makeChoiceParameter(id, hostName, choicesOf(spec), spec.defaultChoice);
    case S::characterNames:
        return makeChoiceParameter(id, hostName, characterChoices(), 0);
    case S::toggle:
        return makeBoolParameter(id, hostName, false);
    case S::fixed:
        // A skew of 1.0 keeps fixed rows linear. The fixed minimum is what the text conversions
        // see.
        return makeFloatParameter(id, hostName, Range(spec.min, spec.max, spec.interval, 1.0f), spec.defaultValue,
                                  textAttributes(spec.text, spec.min));
    case S::configLinear:
    case S::configLog:
    case S::configSymmetric:
    {
        // Requires spec.range to be set; rows built with configured() set it for these three
        // sources.
        const auto& c = mode.*spec.range;
        // For configLog the config's skew is the log curve constant and inc is the step. The
        // symmetric form applies the skew mirrored about the range's centre.
        const auto range = spec.source == S::configLog         ? getNormalisableRangeLog(c.min, c.max, c.skew, c.inc)
                           : spec.source == S::configSymmetric ? Range(c.min, c.max, c.inc, c.skew, true)
                                                               : Range(c.min, c.max, c.inc, c.skew);
        return makeFloatParameter(id, hostName, range, c.initial, textAttributes(spec.text, c.min));
    }
    case S::configExp:
    {
        // Copied by value so the per-mode initial can be replaced without touching the shared
        // configuration.
        ExpRangeConfig c = mode.*spec.expRange;
        // Each mode's filter starts at its own frequency.
        if (spec.id == ModeParameterId::freq)
            c.initial = mode.freqInitials[modeIndex];
        return makeFloatParameterFromConfig(id, hostName, c, textAttributes(spec.text, c.min));
    }
    }
    // Only a source outside the enumerators reaches here, and the null pointer is pushed into the
    // list as is.
    return nullptr;
}
} // namespace

void createModeParameterList(ParameterList& list, const std::string& modeLetter, const PluginConfig& config)
{
    // "A" maps to 0, "B" to 1, and any other letter to 2.
    const std::size_t modeIndex = modeLetter == "A" ? 0 : (modeLetter == "B" ? 1 : 2);
    for (const auto& spec : modeParameterSpecs)
    {
        const auto& info = modeParameterInfo(spec.id);
        // Each row yields, e.g. for freq in mode A, the id "Mode A Freq" and the host name "MODE A
        // FREQ".
        list.push_back(makeModeParameter(spec, modeParameterId(modeLetter, info.suffix),
                                         modeParameterHostName(modeLetter, info.hostSuffix), config.mode, modeIndex));
    }
}
