#pragma once

#include "plugin/clap/ClapExtensions.h"
#include "processor/files/BoundedFileReading.h"

#include <juce_core/juce_core.h>

#include <optional>

// Moves the processor's state block through the host's streams.
class ClapStateStream
{
public:
    // Writes every byte, going on after partial writes; false when the host's stream fails.
    static bool write(const clap_ostream_t* stream, const juce::MemoryBlock& block);

    // Reads until the end of the stream; nothing when the stream fails or holds more than the limit.
    static std::optional<juce::MemoryBlock> read(const clap_istream_t* stream);

    // True when the block holds what a state block must be: one JSON object (the text up to the first zero byte),
    // nested no deeper than maximumJsonDepth. Empty or garbage bytes are refused here, before the processor sees
    // them.
    static bool looksLikeStateBlock(const juce::MemoryBlock& block);

    static constexpr size_t maximumSize = FileSizeLimit::state;
};
