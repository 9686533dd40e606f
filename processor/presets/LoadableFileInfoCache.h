#pragma once

#include "processor/presets/LoadableFileInfo.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The list entries of preset or theme files, kept by path, size and modification time: listing a folder again reads
// only the files that are new or changed since. Any thread; one lock guards the kept entries.
class LoadableFileInfoCache
{
public:
    explicit LoadableFileInfoCache(std::size_t fileSizeLimit) : sizeLimit(fileSizeLimit) {}

    // The entries of the files in their order. A file that cannot be read or parsed is left out, and its message is
    // written to the error stream on every listing, as readLoadableFileInfo's failures are. Entries of files not in
    // this list are forgotten.
    std::vector<LoadableFileInfo> list(const std::vector<std::filesystem::path>& files,
                                       const std::vector<std::string>& supportedVersions);

private:
    struct Entry
    {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        std::optional<LoadableFileInfo> info; // nothing: the file failed with the message below
        std::string failure;
    };

    const std::size_t sizeLimit;
    std::mutex mutex;
    std::map<std::string, Entry> entries;
    std::vector<std::string> versions;
};
