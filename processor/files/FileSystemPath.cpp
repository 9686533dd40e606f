/*
 * Converts between UTF-8 text and file-system paths, and turns UTF-8 text into a juce::File.
 */
#include "processor/files/FileSystemPath.h"

std::filesystem::path toFileSystemPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string fromFileSystemPath(const std::filesystem::path& path)
{
#if defined(_WIN32)
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    // On POSIX the native string is the raw bytes, returned unchanged.
    return path.native();
#endif
}

juce::File toJuceFile(const std::string& utf8)
{
    // An absolute path is used as it stands; only a relative one is joined to the working
    // directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile(
        juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size())));
}
