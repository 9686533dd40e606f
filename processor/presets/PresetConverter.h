#pragma once

#include "processor/presets/PresetConverterInterface.h"

#include <map>
#include <string>
#include <vector>

// Writes and applies the 162 parameters in the order of makeParameterIdList.
class PresetConverter : public PresetConverterBase
{
public:
    void writeState(nlohmann::json& state, const APVTSInterface& apvts) override;
    void applyState(const nlohmann::json& state, APVTSInterface& apvts) override;
    std::vector<std::string> getSupportedVersions() const override;
    std::vector<std::string> getParameterIds() const override;
};

// The eleven global identifiers, the 48 of each mode A, B and C, "All Modes Link", then the six keytracking ones.
std::vector<std::string> makeParameterIdList();

// The items of a JSON value that are numbers, as floats by key (array elements by their decimal index, a single
// value under the empty key).
std::map<std::string, float> jsonNumbersToMap(const nlohmann::json& value);
