/*
 * Thin factories that wrap std::string ids and names into JUCE parameter objects and return them
 * as unique_ptr for a ParameterList to own. Every parameter gets a ParameterID with version hint
 * 0. The file also builds a custom power-of-two NormalisableRange, which the float-from-config
 * factory uses when a configuration asks for an exponential range.
 */
#include "processor/parameters/ParameterFactories.h"

#include <cmath>

namespace
{
juce::ParameterID hostParameterId(const std::string& id)
{
    // Every parameter shares version hint 0.
    return juce::ParameterID(juce::String(id), 0);
}
} // namespace

std::unique_ptr<juce::RangedAudioParameter> makeIntParameter(const std::string& id, const std::string& hostName,
                                                             int min, int max, int defaultValue)
{
    return std::make_unique<juce::AudioParameterInt>(hostParameterId(id), juce::String(hostName), min, max,
                                                     defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> makeChoiceParameter(const std::string& id, const std::string& hostName,
                                                                const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<juce::AudioParameterChoice>(hostParameterId(id), juce::String(hostName), choices,
                                                        defaultIndex);
}

std::unique_ptr<juce::RangedAudioParameter> makeFloatParameter(const std::string& id, const std::string& hostName,
                                                               juce::NormalisableRange<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes)
{
    return std::make_unique<juce::AudioParameterFloat>(hostParameterId(id), juce::String(hostName), range, defaultValue,
                                                       attributes);
}

std::unique_ptr<juce::RangedAudioParameter> makeFloatParameterPlain(const std::string& id, const std::string& hostName,
                                                                    juce::NormalisableRange<float> range,
                                                                    float defaultValue)
{
    // Empty attributes mean no label and JUCE's default value text.
    return makeFloatParameter(id, hostName, range, defaultValue, {});
}

std::unique_ptr<juce::RangedAudioParameter> makeBoolParameter(const std::string& id, const std::string& hostName,
                                                              bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool>(hostParameterId(id), juce::String(hostName), defaultValue);
}

// k must be non-zero, since 2^0 - 1 = 0 is the divisor in both maps. A positive k bends the curve
// below linear and a negative k bends it above.
juce::NormalisableRange<float> getNormalisableRangeLog(float min, float max, float k, float interval)
{
    const auto fromNormalised = [k](float start, float end, float x)
    {
        // Example: start 0, end 100, k 4, x 0.5 gives (2^2 - 1) / (2^4 - 1) = 3/15 = 0.2, so the
        // value is 20. With k -4 the ratio is 0.75/0.9375 = 0.8, so the value is 80.
        const double scale = (std::exp2(static_cast<double>(k) * x) - 1.0) / (std::exp2(static_cast<double>(k)) - 1.0);
        // The top of the range returns end exactly instead of a value rounded through the double
        // maths.
        if (x >= 1.0f)
            return end;
        return static_cast<float>(start + (end - start) * scale);
    };
    const auto toNormalised = [k](float start, float end, float v)
    {
        // Out-of-range values are clamped first, so they map to 0 or 1 instead of taking log2 of a
        // non-positive number.
        const double clamped =
            juce::jlimit(static_cast<double>(start), static_cast<double>(end), static_cast<double>(v));
        // The inverse of the map above. For start 0, end 100, k 4 and v 20: 15 · 0.2 + 1 = 4, log2
        // 4 = 2, and 2/4 = 0.5.
        const double x =
            std::log2((std::exp2(static_cast<double>(k)) - 1.0) * (clamped - start) / (end - start) + 1.0) / k;
        return static_cast<float>(x);
    };
    juce::NormalisableRange<float> range(min, max, fromNormalised, toNormalised);
    // The function-based constructor takes no step, so the interval is set afterwards. Without a
    // custom snap function the range snaps legal values to this step.
    range.interval = interval;
    return range;
}

std::unique_ptr<juce::RangedAudioParameter>
makeFloatParameterFromConfig(const std::string& id, const std::string& hostName, const ExpRangeConfig& config,
                             const juce::AudioParameterFloatAttributes& attributes)
{
    // The linear branch passes symmetric skew false, so the skew bends from the minimum upward.
    const auto range = config.exponential
                           ? getNormalisableRangeLog(config.min, config.max, config.skew, config.inc)
                           : juce::NormalisableRange<float>(config.min, config.max, config.inc, config.skew, false);
    return makeFloatParameter(id, hostName, range, config.initial, attributes);
}

std::unique_ptr<juce::RangedAudioParameter>
makeFloatParameterFromConfig(const std::string& id, const std::string& hostName, const ExpRangeConfig& config)
{
    // Same range choice, with default text conversion.
    return makeFloatParameterFromConfig(id, hostName, config, {});
}
