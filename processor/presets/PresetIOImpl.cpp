#include "processor/presets/PresetIOImpl.h"

#include "processor/files/FileSystemPath.h"
#include "processor/files/JsonFileWriter.h"
#include "processor/presets/LoadableFileInfo.h"

#include <fstream>
#include <stdexcept>

void PresetIOImpl::save(const nlohmann::json& document, const std::string& path)
{
    const auto target = juce::String::fromUTF8(path.c_str(), static_cast<int>(path.size()));
    if (!juce::File::isAbsolutePath(target) || !writeJsonFile(juce::File(target), document))
        throw std::runtime_error("cannot write preset file '" + path + "'");
}

void PresetIOImpl::load(nlohmann::json& out, const std::string& path)
{
    std::ifstream stream(toFileSystemPath(path), std::ios::binary);
    if (!stream.good())
        throw std::runtime_error("cannot open preset file '" + path + "'");
    out = parseJsonFromStream(stream);
}
