#pragma once

#include "processor/parameters/APVTSInterface.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Conversion between the parameter tree and the JSON object that the state block and the preset files share.
class PresetConverterInterface
{
public:
    // Fills the value (made an object when null) with one number per parameter identifier, "version" and "group".
    virtual void writeState(nlohmann::json& state, const APVTSInterface& apvts) = 0;
    // Sets every parameter whose identifier has a number in the value; reports missing ones on the error stream.
    virtual void applyState(const nlohmann::json& state, APVTSInterface& apvts) = 0;
    virtual std::vector<std::string> getSupportedVersions() const = 0;
    virtual std::vector<std::string> getParameterIds() const = 0;
    virtual ~PresetConverterInterface() = default;
};

class PresetConverterBase : public PresetConverterInterface
{
};
