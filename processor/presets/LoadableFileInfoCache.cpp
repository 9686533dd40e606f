/*
 * Lists preset or theme entries while reusing earlier parses. Each path is checked with stat. A
 * regular file whose size and modification time match its kept entry reuses the stored result,
 * whether that result was a success or a failure; otherwise the file is read again. The kept map
 * is rebuilt on every call from the listed regular files only. A change in the supported versions
 * empties it first, because compatibility was decided against the old versions.
 */
#include "processor/presets/LoadableFileInfoCache.h"

#include "processor/files/FileSystemPath.h"

#include <iostream>
#include <system_error>

namespace
{
// The size and modification time of the file a path leads to, when it is a regular file.
bool statRegularFile(const std::filesystem::path& fsPath, std::uintmax_t& size,
                     std::filesystem::file_time_type& modified)
{
    std::error_code ec;
    // Any filesystem error counts as not cacheable, so the file is read directly instead of
    // failing the listing.
    if (!std::filesystem::is_regular_file(fsPath, ec) || ec)
        return false;
    size = std::filesystem::file_size(fsPath, ec);
    if (ec)
        return false;
    modified = std::filesystem::last_write_time(fsPath, ec);
    return !ec;
}
} // namespace

std::vector<LoadableFileInfo> LoadableFileInfoCache::list(const std::vector<std::filesystem::path>& files,
                                                          const std::vector<std::string>& supportedVersions)
{
    const std::lock_guard lock(mutex);
    // Cached entries carry a compatible flag computed from the old version list, so they would be
    // stale.
    if (supportedVersions != versions)
    {
        entries.clear();
        versions = supportedVersions;
    }

    std::map<std::string, Entry> kept;
    std::vector<LoadableFileInfo> result;
    for (const auto& file : files)
    {
        const auto path = fromFileSystemPath(file);
        Entry entry;
        const bool cacheable = statRegularFile(file, entry.size, entry.modified);
        if (cacheable)
        {
            if (const auto found = entries.find(path);
                found != entries.end() && found->second.size == entry.size && found->second.modified == entry.modified)
                entry = found->second;
            else
            {
                try
                {
                    entry.info = readLoadableFileInfo(file, versions, sizeLimit);
                }
                catch (const std::exception& e)
                {
                    entry.failure = e.what();
                }
            }
        }
        else
        {
            // Not a regular file: read as it is (refused, or an entry with the path only), never kept.
            try
            {
                entry.info = readLoadableFileInfo(file, versions, sizeLimit);
            }
            catch (const std::exception& e)
            {
                entry.failure = e.what();
            }
        }

        if (entry.info.has_value())
            result.push_back(*entry.info);
        else
            std::cerr << entry.failure << '\n';
        if (cacheable)
            kept[path] = std::move(entry);
    }
    // Replacing the map drops entries for paths absent from this call, including ones that stopped
    // being regular files.
    entries = std::move(kept);
    return result;
}
