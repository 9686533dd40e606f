/*
 * Builds a preset or theme menu entry from a file's first JSON value. It checks the path with
 * std::filesystem and reads the file through readRegularFile under the size limit. It then takes
 * version, group and name from the parsed object, falling back to "Factory" and the file stem.
 */
#include "processor/presets/LoadableFileInfo.h"

#include "processor/files/BoundedFileReading.h"
#include "processor/files/FileSystemPath.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <system_error>

LoadableFileInfo readLoadableFileInfo(const std::filesystem::path& file,
                                      const std::vector<std::string>& supportedVersions, std::size_t sizeLimit)
{
    LoadableFileInfo info;
    info.path = fromFileSystemPath(file);
    std::error_code ec;
    const auto type = std::filesystem::status(file, ec).type();
    // A failed status, a missing path or a folder returns the entry with only its path and
    // compatible false; other kinds of non-regular path go on to readRegularFile.
    if (info.path.empty() || ec || type == std::filesystem::file_type::not_found
        || type == std::filesystem::file_type::directory)
        return info;

    std::string text;
    try
    {
        text = readRegularFile(info.path, sizeLimit);
    }
    catch (const std::runtime_error&)
    {
        std::cerr << "cannot open preset file '" << info.path << "'\n";
        // The message is printed here and the same exception rethrown, so the caller still sees
        // the failure.
        throw;
    }
    const auto document = parseFirstBoundedJsonValue(text);

    if (document.is_object() && document.contains("version"))
    {
        info.version = document.at("version").get<std::string>();
        // Compatibility is an exact string match against the supported list; a file without a
        // version stays incompatible.
        info.compatible =
            std::find(supportedVersions.begin(), supportedVersions.end(), info.version) != supportedVersions.end();
    }
    else
    {
        std::cerr << "No version found in file " << info.path << std::endl;
    }

    // A document that is not an object, such as an array, gets the group "Factory" and the file
    // stem as its name.
    info.group = document.is_object() && document.contains("group") ? document.at("group").get<std::string>()
                                                                    : std::string("Factory");
    info.name = document.is_object() && document.contains("name") ? document.at("name").get<std::string>()
                                                                  : fromFileSystemPath(file.stem());
    return info;
}
