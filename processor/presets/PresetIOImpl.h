/*
 * Declares the disk implementation of the preset file interface; the folder is fixed at
 * construction, and getPresetFolder returns it exactly as given, unchecked.
 */
#pragma once

#include "processor/presets/PresetIOInterface.h"

// Preset files on disk, in the given presets folder.
class PresetIOImpl : public PresetIOInterface
{
public:
    explicit PresetIOImpl(juce::String folder) : presetFolder(std::move(folder)) {}

    void save(const nlohmann::json& document, const std::string& path) override;
    void load(nlohmann::json& out, const std::string& path) override;
    juce::String getPresetFolder() const override { return presetFolder; }

private:
    juce::String presetFolder;
};
