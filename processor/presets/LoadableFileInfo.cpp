#include "processor/presets/LoadableFileInfo.h"

#include "processor/files/FileSystemPath.h"

#include <algorithm>
#include <fstream>
#include <iostream>

nlohmann::json parseJsonFromStream(std::istream& stream)
{
    nlohmann::json value;
    stream >> value;
    return value;
}

LoadableFileInfo readLoadableFileInfo(const juce::File& file, const std::vector<std::string>& supportedVersions)
{
    LoadableFileInfo info;
    info.path = file.getFullPathName().toStdString();
    if (info.path.empty() || !file.existsAsFile())
        return info;

    std::ifstream stream(toFileSystemPath(info.path), std::ios::binary);
    if (!stream.good())
        std::cerr << "cannot open preset file '" << info.path << "'\n";

    const auto document = parseJsonFromStream(stream);

    if (document.is_object() && document.contains("version"))
    {
        info.version = document.at("version").get<std::string>();
        info.compatible =
            std::find(supportedVersions.begin(), supportedVersions.end(), info.version) != supportedVersions.end();
    }
    else
    {
        std::cerr << "No version found in file " << info.path << std::endl;
    }

    info.group = document.is_object() && document.contains("group") ? document.at("group").get<std::string>()
                                                                    : std::string("Factory");
    info.name = document.is_object() && document.contains("name") ? document.at("name").get<std::string>()
                                                                  : file.getFileNameWithoutExtension().toStdString();
    return info;
}
