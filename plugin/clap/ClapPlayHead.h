#pragma once

#include "plugin/clap/ClapExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The host's transport as the processor's play head. Without a transport the play head has no position, and the
// processor falls back to its own tempo.
class ClapPlayHead : public juce::AudioPlayHead
{
public:
    // Takes a copy of the transport at the start of a block (nullptr: free-running host). [audio-thread]
    void update(const clap_event_transport_t* transport);

    juce::Optional<PositionInfo> getPosition() const override;

private:
    clap_event_transport_t current{};
    bool hasTransport = false;
};
