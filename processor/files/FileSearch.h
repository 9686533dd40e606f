#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

// The files of a folder whose names end with `ending` (such as ".preset"), in the order the search meets them:
// each folder's entries in the order the system gives them, a subfolder's files where the subfolder is met. A
// file is anything that is not a folder after following links (a broken link counts as a file). Names are kept
// as the file system holds them, also when they are not UTF-8. On Windows the ending's letters match either case,
// as the system's names do. With `recursive`, subfolders are searched to any depth, following links, but a folder
// already searched (the same folder once links are resolved) is not searched again, so a link back up ends there.
// Folders that cannot be read and names that cannot be spelt are left out. Creates nothing; never throws for the
// file system's sake.
std::vector<std::filesystem::path> findFilesEndingWith(const std::filesystem::path& folder, std::string_view ending,
                                                       bool recursive);
