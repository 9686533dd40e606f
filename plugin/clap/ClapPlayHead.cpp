/*
 * Keeps a copy of the host's transport and turns it into JUCE's position info on request. update
 * runs at the start of each block and again on each transport event inside it. getPosition reads
 * whatever copy was stored last.
 */
#include "plugin/clap/ClapPlayHead.h"

#include <cmath>

void ClapPlayHead::update(const clap_event_transport_t* transport)
{
    hasTransport = transport != nullptr;
    if (hasTransport)
        current = *transport;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (!hasTransport)
        return {};

    PositionInfo info;
    const auto flags = current.flags;
    // Each field is set only when its flag is present. A non-finite or non-positive tempo, or a
    // zero time-signature part, is left unset rather than passed on.
    if ((flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 && std::isfinite(current.tempo) && current.tempo > 0.0)
        info.setBpm(current.tempo);
    if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0 && current.tsig_num > 0 && current.tsig_denom > 0)
        info.setTimeSignature(TimeSignature{ current.tsig_num, current.tsig_denom });
    if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        // Beat positions arrive as fixed-point integers scaled by CLAP_BEATTIME_FACTOR, and
        // dividing gives quarter notes. For example, a song position of twice the factor reads as
        // 2.0.
        const double beatFactor = static_cast<double>(CLAP_BEATTIME_FACTOR);
        info.setPpqPosition(static_cast<double>(current.song_pos_beats) / beatFactor);
        info.setPpqPositionOfLastBarStart(static_cast<double>(current.bar_start) / beatFactor);
        info.setBarCount(current.bar_number);
        if ((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0)
            info.setLoopPoints(LoopPoints{ static_cast<double>(current.loop_start_beats) / beatFactor,
                                           static_cast<double>(current.loop_end_beats) / beatFactor });
    }
    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
        info.setTimeInSeconds(static_cast<double>(current.song_pos_seconds) / static_cast<double>(CLAP_SECTIME_FACTOR));
    // Play, record and loop states are always reported, and each is false when its flag is clear.
    info.setIsPlaying((flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    info.setIsRecording((flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);
    return info;
}
