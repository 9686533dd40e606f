#pragma once

#include <array>
#include <cstdint>

class APVTSInterface;
namespace juce
{
class RangedAudioParameter;
}

// The six Mute and Solo parameters of the modes, in the order "Mode A Mute", "Mode B Mute", "Mode C Mute",
// "Mode A Solo", "Mode B Solo", "Mode C Solo". The top level owns one; the display, the band-pass editors and the
// mode panels point to it.
struct MuteSoloTable
{
    std::array<juce::RangedAudioParameter*, 6> parameters{};
};

// Looks the six parameters up; an entry stays empty when its parameter is missing. Message thread.
MuteSoloTable findModeMuteSoloParameters(const APVTSInterface& apvts);

// Whether solo or mute silences the mode (0..2): its Mute is on, or another mode's Solo is on while its own is
// off. An empty entry counts as off. Any thread (the parameters' values are atomic).
bool isModeSilenced(const MuteSoloTable& table, std::uint64_t mode);
