/*
 * Turns UTF-8 text into a path by taking its bytes as char8_t.
 */
#include "processor/FileSystemPath.h"

std::filesystem::path toFileSystemPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
