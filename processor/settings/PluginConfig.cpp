/*
 * Reads the plugin's parameter ranges from JSON and checks that they can be used. The from_json
 * overloads only fill the structs; validatePluginConfig then checks each range's ends, step, skew
 * and initial value, throwing std::invalid_argument with the range's name at the first fault.
 * loadPluginConfig puts the data folder's file through both steps and falls back to the built-in
 * text for anything missing or unusable.
 */
#include "processor/settings/PluginConfig.h"

#include "processor/files/BoundedFileReading.h"
#include "processor/files/JsonNumbers.h"
#include "TesselResources.h"

#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <stdexcept>

namespace
{
// All five keys are required; at throws for a missing one, and jsonToFloat converts each value.
template <typename Range>
void readRange(const nlohmann::json& j, Range& config)
{
    config.min = jsonToFloat(j.at("min"));
    config.max = jsonToFloat(j.at("max"));
    config.inc = jsonToFloat(j.at("inc"));
    config.skew = jsonToFloat(j.at("skew"));
    config.initial = jsonToFloat(j.at("initial"));
}

// The largest magnitude a range's ends may have: far beyond any value the sound uses, and small enough that every
// step of the range, its width and the normalised mapping stay finite in single precision.
constexpr float largestRangeMagnitude = 1.0e9f;
// The largest magnitude of a linear range's skew or of a logarithmic range's curve constant: 2^64 is still a finite
// float, so the curve never divides infinity by infinity.
constexpr float largestSkew = 64.0f;
// 1/64 = 0.015625: a linear skew may lie as far below 1 as the largest skew lies above it.
constexpr float smallestLinearSkew = 1.0f / largestSkew;

void checkRange(const char* name, float min, float max, float inc, float skew, bool logarithmic)
{
    const auto fail = [name](const char* what)
    { throw std::invalid_argument(std::string("unusable range \"") + name + "\": " + what); };

    // Finiteness comes first because the comparisons below are all false for NaN and would let
    // such a value through.
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(inc) || !std::isfinite(skew))
        fail("values must be finite");
    if (std::abs(min) > largestRangeMagnitude || std::abs(max) > largestRangeMagnitude)
        fail("the ends must lie within -1e9 and 1e9");
    // Written as a negated less-than, so equal ends fail too: min 5 and max 5 leave no width.
    if (!(min < max))
        fail("min must be below max");
    // A step of 0 passes; with min 20 and max 20000 any step up to 19980 passes, and 30000 fails.
    if (inc < 0.0f || inc > max - min)
        fail("the step must lie between 0 and the width of the range");
    // A logarithmic range may have a negative skew, as in -2, but not 0; a linear one needs 1/64
    // to 64, so 0.01 fails.
    if (logarithmic ? (skew == 0.0f || std::abs(skew) > largestSkew)
                    : (skew < smallestLinearSkew || skew > largestSkew))
        fail(logarithmic ? "a logarithmic range needs a skew other than 0, from -64 to 64"
                         : "the skew must lie between 1/64 and 64");
}

void checkInitial(const char* name, float initial, float min, float max)
{
    // The bounds are inclusive: an initial value equal to min or max passes.
    if (!std::isfinite(initial) || initial < min || initial > max)
        throw std::invalid_argument(std::string("unusable range \"") + name + "\": initial value outside the range");
}

void check(const char* name, const RangeConfig& r, bool logarithmic = false)
{
    checkRange(name, r.min, r.max, r.inc, r.skew, logarithmic);
    checkInitial(name, r.initial, r.min, r.max);
}

// The ExpRangeConfig overload takes the logarithmic rule from its exponential flag, and may skip
// the initial value.
void check(const char* name, const ExpRangeConfig& r, bool checkInitialValue = true)
{
    checkRange(name, r.min, r.max, r.inc, r.skew, r.exponential);
    if (checkInitialValue)
        checkInitial(name, r.initial, r.min, r.max);
}
} // namespace

void from_json(const nlohmann::json& j, RangeConfig& config)
{
    readRange(j, config);
}

void from_json(const nlohmann::json& j, ExpRangeConfig& config)
{
    readRange(j, config);
    // The flag is optional: without the key the struct keeps its own default; a present
    // non-boolean throws.
    if (j.contains("exponential"))
        config.exponential = j.at("exponential").get<bool>();
}

void from_json(const nlohmann::json& j, ModeConfig& config)
{
    j.at("freqConfig").get_to(config.freqConfig);
    const auto& initials = j.at("freqInitials");
    // Gives a named error here instead of the generic one at(i) would throw for a non-array.
    if (!initials.is_array())
        throw nlohmann::json::type_error::create(302, "\"freqInitials\" must be an array", &initials);
    // Exactly three are read: a shorter array throws, and extra elements are ignored.
    for (std::size_t i = 0; i < 3; ++i)
        config.freqInitials[i] = jsonToFloat(initials.at(i));
    j.at("qConfig").get_to(config.qConfig);
    j.at("freeTimeConfig").get_to(config.freeTimeConfig);
    j.at("modeGainConfig").get_to(config.modeGainConfig);
    j.at("saturationConfig").get_to(config.saturationConfig);
    j.at("pitchShiftSemitonesConfig").get_to(config.pitchShiftSemitonesConfig);
    j.at("frequencyShiftConfig").get_to(config.frequencyShiftConfig);
    j.at("bitcrusherAmountConfig").get_to(config.bitcrusherAmountConfig);
    j.at("disperserFrequencyConfig").get_to(config.disperserFrequencyConfig);
    j.at("disperserQConfig").get_to(config.disperserQConfig);
    j.at("flangerRateConfig").get_to(config.flangerRateConfig);
    j.at("flangerDepthConfig").get_to(config.flangerDepthConfig);
    j.at("chorusRateConfig").get_to(config.chorusRateConfig);
    j.at("chorusDepthConfig").get_to(config.chorusDepthConfig);
    j.at("flutterRateConfig").get_to(config.flutterRateConfig);
    j.at("flutterDepthConfig").get_to(config.flutterDepthConfig);
}

void from_json(const nlohmann::json& j, PluginConfig& config)
{
    // No range is checked here; a PluginConfig read this way is unvalidated until
    // validatePluginConfig runs.
    j.at("gainConfig").get_to(config.gainConfig);
    config.gainDisplayMindB = jsonToFloat(j.at("gainDisplayMindB"));
    config.gainDisplayMaxdB = jsonToFloat(j.at("gainDisplayMaxdB"));
    j.at("mode").get_to(config.mode);
}

void validatePluginConfig(const PluginConfig& config)
{
    const auto& m = config.mode;
    // Checks run in a fixed order and stop at the first fault, so the message names only the first
    // unusable range.
    check("gainConfig", config.gainConfig);
    // The faders' scale: finite, ordered, within what a level meter can show.
    if (!std::isfinite(config.gainDisplayMindB) || !std::isfinite(config.gainDisplayMaxdB)
        || !(config.gainDisplayMindB < config.gainDisplayMaxdB) || config.gainDisplayMindB < -400.0f
        || config.gainDisplayMaxdB > 400.0f)
        throw std::invalid_argument(
            "unusable gain display range: gainDisplayMindB must be below gainDisplayMaxdB, both within -400 and 400");
    check("freqConfig", m.freqConfig, false); // its initial is replaced by freqInitials
    // Each of the three initial frequencies must lie within freqConfig's ends.
    for (float initial : m.freqInitials)
        checkInitial("freqInitials", initial, m.freqConfig.min, m.freqConfig.max);
    check("qConfig", m.qConfig);
    check("freeTimeConfig", m.freeTimeConfig, true); // "Free Time" always maps logarithmically
    check("modeGainConfig", m.modeGainConfig);
    check("saturationConfig", m.saturationConfig);
    check("pitchShiftSemitonesConfig", m.pitchShiftSemitonesConfig);
    check("frequencyShiftConfig", m.frequencyShiftConfig);
    check("bitcrusherAmountConfig", m.bitcrusherAmountConfig);
    check("disperserFrequencyConfig", m.disperserFrequencyConfig);
    check("disperserQConfig", m.disperserQConfig);
    check("flangerRateConfig", m.flangerRateConfig);
    check("flangerDepthConfig", m.flangerDepthConfig);
    check("chorusRateConfig", m.chorusRateConfig);
    check("chorusDepthConfig", m.chorusDepthConfig);
    check("flutterRateConfig", m.flutterRateConfig);
    check("flutterDepthConfig", m.flutterDepthConfig);
}

PluginConfig loadDefaultPluginConfig(const std::string& text)
{
    // Neither catches nor validates: a malformed text throws to the caller.
    PluginConfig config;
    nlohmann::json::parse(text).get_to(config);
    return config;
}

PluginConfig loadPluginConfig(const std::string& dataFolder, const std::string& builtInText)
{
    if (dataFolder.empty())
        return loadDefaultPluginConfig(builtInText);

    const std::string pathText = dataFolder + "/plugin_config.json";
    const std::filesystem::path path(pathText);
    std::error_code ec;
    // A missing file, or an error while checking, falls back silently; only a file that exists and
    // fails is reported.
    if (!std::filesystem::exists(path, ec))
        return loadDefaultPluginConfig(builtInText);

    try
    {
        PluginConfig config;
        // Reading, parsing and validation all sit in the try, so any of them failing leads to the
        // built-in config.
        readJsonFile(pathText, FileSizeLimit::pluginConfig).get_to(config);
        validatePluginConfig(config);
        std::cout << "successfully loaded plugin constants from '" << std::quoted(pathText) << "'\n";
        return config;
    }
    catch (const std::exception& e)
    {
        std::cout << "error parsing json file at " << std::quoted(pathText) << ".\n"
                  << e.what() << "\nUse default plugin config.\n";
    }
    // Outside the try: a failure of the built-in text itself reaches the caller.
    return loadDefaultPluginConfig(builtInText);
}

std::string getBuiltInPluginConfigText()
{
    // Pointer and size, as for the explanation text, so no terminating zero is needed.
    return std::string(TesselResources::plugin_config_default_json,
                       static_cast<std::size_t>(TesselResources::plugin_config_default_jsonSize));
}
