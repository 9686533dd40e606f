#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// What the menu lists of one preset or theme file.
struct LoadableFileInfo
{
    std::string path;    // full path, UTF-8 (on POSIX systems the name's own bytes, which need not be UTF-8)
    std::string name;    // the file's "name", else the file name without its extension (the same bytes)
    std::string version; // the file's "version", empty when it has none
    bool compatible = false;
    std::string group; // the file's "group", else "Factory"
};

// Reads the list entry of a preset or theme file from its first JSON value. A path that names no regular file, a
// file larger than the limit or one that cannot be read raises std::runtime_error (after a line on the error
// stream); a parse error, nesting deeper than maximumJsonDepth or a member of the wrong type propagates as the
// parser's exception. Nothing exists at the path, or a folder: an entry with only the path.
LoadableFileInfo readLoadableFileInfo(const std::filesystem::path& file,
                                      const std::vector<std::string>& supportedVersions, std::size_t sizeLimit);
