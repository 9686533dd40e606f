#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <string>

// File access of the preset manager.
class PresetIOInterface
{
public:
    virtual ~PresetIOInterface() = default;
    // Writes the document to the path, replacing the file in one step; throws when the write fails, and the
    // file then stays as it was.
    virtual void save(const nlohmann::json& document, const std::string& path) = 0;
    // Reads the first JSON value of the file into out; throws when the path names no regular file, the file is
    // larger than FileSizeLimit::preset, nests deeper than maximumJsonDepth or cannot be read or parsed, and out
    // then stays as it was.
    virtual void load(nlohmann::json& out, const std::string& path) = 0;
    // Full path of the presets folder, without a trailing separator.
    virtual juce::String getPresetFolder() const = 0;
};
