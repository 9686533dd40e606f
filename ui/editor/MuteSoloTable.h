#pragma once

#include <array>
#include <cstdint>

class APVTSInterface;
namespace juce
{
class RangedAudioParameter;
}

struct MuteSoloTable
{
    std::array<juce::RangedAudioParameter*, 6> parameters {};
};

MuteSoloTable findModeMuteSoloParameters(APVTSInterface& apvts);

bool isModeSilenced(const MuteSoloTable& table, std::uint64_t mode);
