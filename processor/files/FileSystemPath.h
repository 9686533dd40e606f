#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <string>

// A file-system path from its text: UTF-8, so that non-ASCII names open on every platform. On POSIX systems the
// bytes are taken as they are, so a name that is not UTF-8 (which such systems allow) still leads to its file.
std::filesystem::path toFileSystemPath(const std::string& utf8);

// The text of a path as toFileSystemPath takes it back: the path's own bytes on POSIX systems (UTF-8 for every
// name that is UTF-8), UTF-8 on Windows. Throws std::system_error on Windows for a name that no UTF-8 text can
// spell (an unpaired surrogate).
std::string fromFileSystemPath(const std::filesystem::path& path);

// The file at a UTF-8 path; a relative path is taken against the working directory.
juce::File toJuceFile(const std::string& utf8);
