#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <string>

// One float parameter's range: min, max, step, skew (or curve constant of a logarithmic range) and default.
struct RangeConfig
{
    float min = 0.0f;
    float max = 1.0f;
    float inc = 0.01f;
    float skew = 1.0f;
    float initial = 0.0f;
};

// A range that may use the logarithmic mapping, with skew as its curve constant.
struct ExpRangeConfig
{
    float min = 10.0f;
    float max = 1000.0f;
    float inc = 1.0f;
    float skew = 7.6875f;
    float initial = 10.0f;
    bool exponential = true;
};

struct ModeConfig
{
    ExpRangeConfig freqConfig;
    std::array<float, 3> freqInitials{ 150.0f, 1000.0f, 10000.0f };
    ExpRangeConfig qConfig;
    RangeConfig freeTimeConfig;
    RangeConfig modeGainConfig;
    RangeConfig saturationConfig;
    RangeConfig pitchShiftSemitonesConfig;
    RangeConfig frequencyShiftConfig;
    RangeConfig bitcrusherAmountConfig;
    ExpRangeConfig disperserFrequencyConfig;
    ExpRangeConfig disperserQConfig;
    RangeConfig flangerRateConfig;
    RangeConfig flangerDepthConfig;
    RangeConfig chorusRateConfig;
    RangeConfig chorusDepthConfig;
    RangeConfig flutterRateConfig;
    RangeConfig flutterDepthConfig;
};

struct PluginConfig
{
    RangeConfig gainConfig;
    float gainDisplayMindB = -40.0f;
    float gainDisplayMaxdB = 5.0f;
    ModeConfig mode;
};

void from_json(const nlohmann::json& j, RangeConfig& config);
void from_json(const nlohmann::json& j, ExpRangeConfig& config);
void from_json(const nlohmann::json& j, ModeConfig& config);
void from_json(const nlohmann::json& j, PluginConfig& config);

// Throws std::invalid_argument naming the first range that no parameter can be built from.
void validatePluginConfig(const PluginConfig& config);

PluginConfig loadDefaultPluginConfig(const std::string& text);

// Reads "plugin_config.json" from the data folder when it exists; any failure ends in the built-in constants.
// An empty data folder path means there is no data folder.
PluginConfig loadPluginConfig(const std::string& dataFolder, const std::string& builtInText);

// The built-in constants text compiled into the binaries.
std::string getBuiltInPluginConfigText();
