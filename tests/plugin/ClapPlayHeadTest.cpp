/*
 * Tests ClapPlayHead, which keeps the last CLAP transport passed to update and answers getPosition
 * from it. Each field is filled only when the transport's flags mark it valid. transportAt builds
 * a transport with fixed positions and a chosen tempo and flags. tempoAfterBlock runs one
 * processor block with the play head attached to show which tempo the processor ends up with.
 */
#include "plugin/clap/ClapPlayHead.h"
#include "processor/AudioPluginAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
clap_event_transport_t transportAt(double tempo, uint32_t flags)
{
    clap_event_transport_t transport{};
    // Header of a core transport event sized to itself, at time 0 with no event flags.
    transport.header = { sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    transport.flags = flags;
    transport.tempo = tempo;
    // The positions are fixed-point: beats are scaled by CLAP_BEATTIME_FACTOR and seconds by
    // CLAP_SECTIME_FACTOR, so these mean beat 3, a bar start at beat 2 and half a second.
    transport.tsig_num = 7;
    transport.tsig_denom = 8;
    transport.song_pos_beats = 3 * CLAP_BEATTIME_FACTOR;
    transport.bar_start = 2 * CLAP_BEATTIME_FACTOR;
    transport.song_pos_seconds = CLAP_SECTIME_FACTOR / 2;
    return transport;
}

// The tempo the processor takes from its play head after one block with the given transport.
float tempoAfterBlock(const clap_event_transport_t* transport)
{
    AudioPluginAudioProcessor processor;
    ClapPlayHead playHead;
    // The play head is local, so it is detached before returning to keep the processor from
    // holding a dangling pointer.
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    // The transport is given before the block, in the order a host follows.
    playHead.update(transport);
    processor.processBlock(buffer, midi);
    processor.setPlayHead(nullptr);
    // Each call uses a new processor, so one case cannot leave its tempo behind for the next.
    return processor.getHostBpm();
}
} // namespace

// The host's tempo reaches the processor through the play head; without a usable tempo it keeps its 120.
TEST(ClapPlayHead, HostTempoReachesTheProcessor)
{
    const auto withTempo = transportAt(93.5, CLAP_TRANSPORT_HAS_TEMPO);
    // Each refused case breaks one condition: the tempo flag is missing, the tempo is zero, or the
    // tempo is NaN.
    const auto noTempoFlag = transportAt(93.5, CLAP_TRANSPORT_IS_PLAYING);
    const auto zeroTempo = transportAt(0.0, CLAP_TRANSPORT_HAS_TEMPO);
    const auto badTempo = transportAt(NAN, CLAP_TRANSPORT_HAS_TEMPO);
    EXPECT_FLOAT_EQ(tempoAfterBlock(&withTempo), 93.5f);
    EXPECT_FLOAT_EQ(tempoAfterBlock(nullptr), 120.0f);
    EXPECT_FLOAT_EQ(tempoAfterBlock(&noTempoFlag), 120.0f);
    EXPECT_FLOAT_EQ(tempoAfterBlock(&zeroTempo), 120.0f);
    EXPECT_FLOAT_EQ(tempoAfterBlock(&badTempo), 120.0f);
}

TEST(ClapPlayHead, PositionFollowsTheTransportFlags)
{
    ClapPlayHead playHead;
    // Before any transport there is no position at all.
    EXPECT_FALSE(playHead.getPosition().hasValue());

    const auto full = transportAt(140.0, CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_TIME_SIGNATURE
                                             | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
                                             | CLAP_TRANSPORT_IS_PLAYING);
    playHead.update(&full);
    const auto position = playHead.getPosition();
    ASSERT_TRUE(position.hasValue());
    EXPECT_DOUBLE_EQ(*position->getBpm(), 140.0);
    EXPECT_EQ(position->getTimeSignature()->numerator, 7);
    EXPECT_EQ(position->getTimeSignature()->denominator, 8);
    EXPECT_DOUBLE_EQ(*position->getPpqPosition(), 3.0);
    EXPECT_DOUBLE_EQ(*position->getPpqPositionOfLastBarStart(), 2.0);
    EXPECT_DOUBLE_EQ(*position->getTimeInSeconds(), 0.5);
    EXPECT_TRUE(position->getIsPlaying());

    // With flags 0 the position exists but carries none of the flagged fields, and playing is
    // false.
    const auto bare = transportAt(140.0, 0);
    playHead.update(&bare);
    const auto barePosition = playHead.getPosition();
    ASSERT_TRUE(barePosition.hasValue());
    EXPECT_FALSE(barePosition->getBpm().hasValue());
    EXPECT_FALSE(barePosition->getTimeSignature().hasValue());
    EXPECT_FALSE(barePosition->getPpqPosition().hasValue());
    EXPECT_FALSE(barePosition->getIsPlaying());

    // A null transport clears the position back to the starting state.
    playHead.update(nullptr);
    EXPECT_FALSE(playHead.getPosition().hasValue());
}
