/*
 * Saves and loads preset documents on disk. Saving needs an absolute path and turns any failure
 * into std::runtime_error. Loading parses the file within the preset size limit.
 */
#include "processor/presets/PresetIOImpl.h"

#include "processor/files/BoundedFileReading.h"
#include "processor/files/JsonFileWriter.h"

#include <stdexcept>

void PresetIOImpl::save(const nlohmann::json& document, const std::string& path)
{
    const auto target = juce::String::fromUTF8(path.c_str(), static_cast<int>(path.size()));
    // The path is decoded as UTF-8 for juce::File; a relative path is refused before anything is
    // written.
    if (!juce::File::isAbsolutePath(target) || !writeJsonFile(juce::File(target), document))
        throw std::runtime_error("cannot write preset file '" + path + "'");
}

void PresetIOImpl::load(nlohmann::json& out, const std::string& path)
{
    out = parseFirstBoundedJsonValue(readRegularFile(path, FileSizeLimit::preset));
}
