/*
 * Tests the CLAP state stream helpers. looksLikeStateBlock decides whether bytes form a state
 * block. read and write move a block through a host's clap_istream_t and clap_ostream_t, which may
 * transfer fewer bytes per call than asked. The fake streams keep their source or target in ctx.
 */
#include "plugin/clap/ClapStateStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
juce::MemoryBlock blockOf(const std::string& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}
} // namespace

// What reaches the processor as a state: one JSON object, read up to the first zero byte.
TEST(ClapStateStream, OnlyAJsonObjectLooksLikeAState)
{
    using namespace std::string_literals;
    // Only the bytes before the first zero byte count, and they must be one whole JSON object. A
    // leading zero therefore leaves nothing, and two objects in a row fail.
    const std::pair<std::string, bool> cases[] = {
        { R"({"Mix":0.5,"version":"v1.0.0"})", true },
        { "{\"Mix\":0.5}\0"s, true },               // a zero byte at the end, as some formats add
        { "{\"Mix\":0.5}\0trailing bytes"s, true }, // everything after the zero byte is ignored
        { "{}", true },
        { "", false },
        { "\0{\"Mix\":0.5}"s, false },
        { "[1,2]", false },
        { "\"text\"", false },
        { "{\"Mix\":", false },
        { "{\"Mix\":0.5} {\"Mix\":0.6}", false },
        { "\xff\xfe\x00\x01"s, false },
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(ClapStateStream::looksLikeStateBlock(blockOf(bytes)), expected) << bytes;
}

TEST(ClapStateStream, ReadsAndWritesThroughPartialCalls)
{
    // Far larger than one read call returns, so read has to loop.
    std::string source(50000, 'x');
    source.front() = '{';
    struct Reader
    {
        const std::string& text;
        size_t position = 0;
    } reader{ source };
    clap_istream_t in{};
    in.ctx = &reader;
    in.read = [](const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t
    {
        auto& r = *static_cast<Reader*>(s->ctx);
        // Hands over at most 333 bytes per call and 0 once everything has been read.
        const size_t count = std::min<size_t>({ static_cast<size_t>(size), 333, r.text.size() - r.position });
        std::memcpy(buffer, r.text.data() + r.position, count);
        r.position += count;
        return static_cast<int64_t>(count);
    };
    const auto block = ClapStateStream::read(&in);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->toString().toStdString(), source);

    std::string written;
    clap_ostream_t out{};
    out.ctx = &written;
    out.write = [](const clap_ostream_t* s, const void* buffer, uint64_t size) -> int64_t
    {
        // Accepts at most 1000 bytes per call, so write must keep calling until the whole block is
        // taken.
        const size_t count = std::min<size_t>(static_cast<size_t>(size), 1000);
        static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(buffer), count);
        return static_cast<int64_t>(count);
    };
    EXPECT_TRUE(ClapStateStream::write(&out, *block));
    EXPECT_EQ(written, source);

    // A stream that claims more than it was asked for, or fails, or stalls on writing, ends the transfer.
    in.read = [](const clap_istream_t*, void*, uint64_t size) -> int64_t { return static_cast<int64_t>(size) + 1; };
    EXPECT_FALSE(ClapStateStream::read(&in).has_value());
    in.read = [](const clap_istream_t*, void*, uint64_t) -> int64_t { return -1; };
    EXPECT_FALSE(ClapStateStream::read(&in).has_value());
    out.write = [](const clap_ostream_t*, const void*, uint64_t) -> int64_t { return 0; };
    EXPECT_FALSE(ClapStateStream::write(&out, *block));
    // A null stream fails at once in both directions.
    EXPECT_FALSE(ClapStateStream::read(nullptr).has_value());
    EXPECT_FALSE(ClapStateStream::write(nullptr, *block));
}
