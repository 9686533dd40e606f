#pragma once

#include "dsp/VoiceStorage.h"

#include <array>

// The storage of the engine's three voices, made for one engine rate.
struct EngineStorage
{
    // Allocates; never on the audio thread.
    void prepare(double rate, int maxBlockSamples, int numChannels)
    {
        sampleRate = rate;
        for (auto& voice : voices)
            voice.prepare(rate, maxBlockSamples, numChannels);
    }

    double sampleRate = 0.0;
    std::array<VoiceStorage, 3> voices;
};
