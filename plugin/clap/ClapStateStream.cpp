/*
 * Moves a state block through the host's CLAP streams in loops that accept short reads and writes
 * and enforce a size limit. It also checks a block as bounded JSON before the block is handed on.
 */
#include "plugin/clap/ClapStateStream.h"

#include "processor/files/BoundedFileReading.h"

#include <cstring>

bool ClapStateStream::write(const clap_ostream_t* stream, const juce::MemoryBlock& block)
{
    if (stream == nullptr || stream->write == nullptr)
        return false;
    const auto* bytes = static_cast<const char*>(block.getData());
    size_t written = 0;
    while (written < block.getSize())
    {
        const int64_t result = stream->write(stream, bytes + written, block.getSize() - written);
        // A zero return counts as failure, so a stream that accepts nothing cannot keep the loop
        // running forever.
        if (result <= 0)
            return false;
        written += static_cast<size_t>(result);
    }
    return true;
}

std::optional<juce::MemoryBlock> ClapStateStream::read(const clap_istream_t* stream)
{
    if (stream == nullptr || stream->read == nullptr)
        return std::nullopt;
    juce::MemoryBlock block;
    char chunk[16384];
    for (;;)
    {
        const int64_t result = stream->read(stream, chunk, sizeof(chunk));
        // A count larger than the buffer is refused, so the append below never reads past chunk.
        if (result < 0 || static_cast<uint64_t>(result) > sizeof(chunk))
            return std::nullopt;
        if (result == 0)
            return block;
        // Checked before appending, so the block never grows past maximumSize; a stream exactly
        // maximumSize bytes long is still accepted.
        if (block.getSize() + static_cast<size_t>(result) > maximumSize)
            return std::nullopt;
        block.append(chunk, static_cast<size_t>(result));
    }
}

bool ClapStateStream::looksLikeStateBlock(const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const char*>(block.getData());
    // strnlen stops at the first zero byte or at the block's end, so a block without a terminator
    // is still bounded.
    const size_t length = bytes == nullptr ? 0 : strnlen(bytes, block.getSize());
    if (length == 0)
        return false;
    try
    {
        return parseBoundedJson(std::string_view(bytes, length)).is_object();
    }
    catch (const std::exception&)
    {
        return false;
    }
}
