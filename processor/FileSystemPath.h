#pragma once

#include <filesystem>
#include <string>

// A file-system path from UTF-8 text, so that non-ASCII names open on every platform.
std::filesystem::path toFileSystemPath(const std::string& utf8);
