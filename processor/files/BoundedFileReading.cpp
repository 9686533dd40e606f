/*
 * Reads a file into memory under a byte limit, and parses JSON only after a scan of its nesting
 * depth. readRegularFile first checks the path's type and size, then reads through
 * readOpenedRegularFile. On POSIX that function checks the opened descriptor again; on Windows it
 * reads through a stream. Either way the read stops past the limit, so the caller can tell that a
 * file is too long. The JSON entry points run checkJsonDepth before any text reaches
 * nlohmann::json, so a deeply nested text is refused before parsing.
 */
#include "processor/files/BoundedFileReading.h"

#include "processor/files/FileSystemPath.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
// Every refusal is a std::runtime_error that names the path and the reason.
[[noreturn]] void refuseFile(const std::string& path, const std::string& why)
{
    throw std::runtime_error("cannot read '" + path + "': " + why);
}

std::string tooLarge(std::size_t limit)
{
    return "the file is larger than " + std::to_string(limit) + " bytes";
}

#ifdef _WIN32
std::string readOpenedRegularFile(const std::string& path, std::size_t limit)
{
    std::ifstream stream(toFileSystemPath(path), std::ios::binary);
    if (!stream.good())
        refuseFile(path, "the file cannot be opened");
    // Up to one byte past the limit, so that a file that grew meanwhile is still refused.
    std::string bytes;
    char chunk[16384];
    // The size test runs before each read, so the text can end up to one chunk past the limit; the
    // caller refuses any text longer than the limit.
    while (bytes.size() <= limit && stream.read(chunk, sizeof(chunk)).gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(stream.gcount()));
    // End of file sets failbit, not badbit, so only a real read error is refused here.
    if (stream.bad())
        refuseFile(path, "the file cannot be read");
    return bytes;
}
#else
// Closes the descriptor at the end of the scope.
struct FileDescriptor
{
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string readOpenedRegularFile(const std::string& path, std::size_t limit)
{
    // Non-blocking: a special file that took the regular file's place after the check must not stall the open.
    FileDescriptor file{ ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY) };
    if (file.fd < 0)
        refuseFile(path, "the file cannot be opened");
    struct stat status
    {
    };
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        refuseFile(path, "not a regular file");
    // A negative size, or one over the limit, is refused before any byte is read.
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) > limit)
        refuseFile(path, tooLarge(limit));

    // Room for the size the file has now and one byte more; the buffer grows up to one byte past the limit, so
    // that a file that grew meanwhile is still refused.
    std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;)
    {
        if (filled == bytes.size())
        {
            if (bytes.size() > limit)
                break;
            // Example: a 10-byte file with limit 100 starts with an 11-byte buffer. If the file
            // grew, the buffer becomes 22, 44, 88 and then 101 bytes, and a full 101-byte buffer
            // ends the loop.
            bytes.resize(std::min(limit + 1, bytes.size() * 2));
        }
        const auto count = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        // A read interrupted by a signal is retried.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            refuseFile(path, "the file cannot be read");
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    // Trims the buffer to the bytes actually read, dropping the spare byte when the file ended in
    // time.
    bytes.resize(filled);
    return bytes;
}
#endif
} // namespace

std::string readRegularFile(const std::string& utf8Path, std::size_t limit)
{
    std::error_code ec;
    // Follows links; any error counts as "not a regular file".
    const auto status = std::filesystem::status(toFileSystemPath(utf8Path), ec);
    if (ec || !std::filesystem::is_regular_file(status))
        refuseFile(utf8Path, "not a regular file");
    const auto size = std::filesystem::file_size(toFileSystemPath(utf8Path), ec);
    // When the size cannot be queried, this check is skipped; the bounded read below still
    // enforces the limit.
    if (!ec && size > limit)
        refuseFile(utf8Path, tooLarge(limit));

    auto bytes = readOpenedRegularFile(utf8Path, limit);
    // The file may have grown between the size check and the read.
    if (bytes.size() > limit)
        refuseFile(utf8Path, tooLarge(limit));
    return bytes;
}

void checkJsonDepth(std::string_view text)
{
    // Example: {"a":"[[["} reaches depth 1 only, because the brackets sit inside a string and an
    // escaped quote does not end a string.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            // Only openings are limited; a stray closer at depth zero leaves the count at zero
            // rather than driving it negative.
            if (++depth > maximumJsonDepth)
                throw std::invalid_argument("the JSON text nests deeper than " + std::to_string(maximumJsonDepth)
                                            + " levels");
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
}

nlohmann::json parseBoundedJson(std::string_view text)
{
    checkJsonDepth(text);
    // Anything other than whitespace after the value makes the parse throw.
    return nlohmann::json::parse(text.begin(), text.end());
}

nlohmann::json parseFirstBoundedJsonValue(std::string_view text)
{
    checkJsonDepth(text);
    std::istringstream stream{ std::string(text) };
    nlohmann::json value;
    // Reads one value from the stream and leaves the rest unread, so trailing text is allowed.
    stream >> value;
    return value;
}

nlohmann::json readJsonFile(const std::string& utf8Path, std::size_t limit)
{
    return parseBoundedJson(readRegularFile(utf8Path, limit));
}
