/*
 * Finds the modes' Mute and Solo parameters and decides from their current values whether a mode
 * is silenced.
 */
#include "ui/editor/MuteSoloTable.h"

#include "processor/parameters/APVTSInterface.h"
#include "processor/parameters/ModeParameterTable.h"
#include "ui/framework/RequiredParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace
{
bool isOn(const juce::RangedAudioParameter* parameter)
{
    // A parameter counts as on when its normalised value is above 0.5; a null one counts as off.
    return parameter != nullptr && parameter->getValue() > 0.5f;
}
} // namespace

MuteSoloTable findModeMuteSoloParameters(const APVTSInterface& apvts)
{
    MuteSoloTable table;
    for (size_t mode = 0; mode < 3; ++mode)
    {
        table.parameters[mode] = &requireParameter(apvts, modeParameterId(modeLetters[mode], ModeParameterId::mute));
        table.parameters[mode + 3] =
            &requireParameter(apvts, modeParameterId(modeLetters[mode], ModeParameterId::solo));
    }
    return table;
}

bool isModeSilenced(const MuteSoloTable& table, std::uint64_t mode)
{
    if (mode > 2)
        return false;
    const bool anySolo = isOn(table.parameters[3]) || isOn(table.parameters[4]) || isOn(table.parameters[5]);
    // Example: with B's Solo on and A's Mute and Solo off, A is silenced, while B is silenced only
    // if its own Mute is on. A mode above 2 is never silenced.
    return isOn(table.parameters[mode]) || (anySolo && !isOn(table.parameters[mode + 3]));
}
