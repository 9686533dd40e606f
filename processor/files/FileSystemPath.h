#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <string>

// A file-system path from UTF-8 text, so that non-ASCII names open on every platform.
std::filesystem::path toFileSystemPath(const std::string& utf8);

// The file at a UTF-8 path; a relative path is taken against the working directory.
juce::File toJuceFile(const std::string& utf8);
