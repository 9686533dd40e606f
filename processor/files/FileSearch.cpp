/*
 * Walks a folder tree and collects the files whose path text ends with a given suffix. Search
 * holds the suffix, the recursion flag, the resolved paths of folders already entered, and the
 * results. folder() recurses into subfolders in iteration order, and findFilesEndingWith hands
 * back the collected list. File-system calls take an error_code, so a failure skips the entry or
 * folder instead of throwing.
 */
#include "processor/files/FileSearch.h"

#include "processor/files/FileSystemPath.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <system_error>

namespace
{
// On Windows only the ASCII letters fold case; every other byte must match exactly.
bool sameLetter(char a, char b)
{
#if defined(_WIN32)
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
#else
    return a == b;
#endif
}

// The whole path is spelt, so that a found file's path text always exists.
bool pathEndsWith(const std::filesystem::path& file, std::string_view ending)
{
    std::string text;
    try
    {
        text = fromFileSystemPath(file);
    }
    catch (const std::exception&)
    {
        return false; // a name on the way that no text can spell
    }
    return text.size() >= ending.size()
           && std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                         sameLetter);
}

struct Search
{
    std::string_view ending;
    bool recursive = false;
    std::set<std::filesystem::path> searched; // resolved folders
    std::vector<std::filesystem::path> found;

    void folder(const std::filesystem::path& path)
    {
        std::error_code ec;
        auto resolved = std::filesystem::canonical(path, ec);
        // A folder that cannot be resolved, or whose resolved path was already searched, is
        // skipped; this is what ends link loops.
        if (ec || !searched.insert(std::move(resolved)).second)
            return;

        // Iterates the path as given, so found paths keep the caller's spelling rather than the
        // resolved one.
        std::filesystem::directory_iterator entries(path, ec);
        for (const std::filesystem::directory_iterator end; !ec && entries != end; entries.increment(ec))
        {
            const auto& entry = *entries;
            // An error from the type query reads as "not a folder", so the entry is then tested as
            // a file.
            std::error_code typeError;
            if (entry.is_directory(typeError))
            {
                if (recursive)
                    folder(entry.path());
            }
            else if (pathEndsWith(entry.path(), ending))
                found.push_back(entry.path());
        }
    }
};
} // namespace

std::vector<std::filesystem::path> findFilesEndingWith(const std::filesystem::path& folder, std::string_view ending,
                                                       bool recursive)
{
    Search search{ ending, recursive, {}, {} };
    search.folder(folder);
    return std::move(search.found);
}
