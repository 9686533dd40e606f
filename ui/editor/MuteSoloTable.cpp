#include "ui/editor/MuteSoloTable.h"

#include "processor/parameters/APVTSInterface.h"

MuteSoloTable findModeMuteSoloParameters(APVTSInterface& apvts)
{
    MuteSoloTable table;
    const char* letters[] = {"A", "B", "C"};
    for (size_t k = 0; k < 3; ++k)
    {
        table.parameters[k] = apvts.getParameter(std::string("Mode ") + letters[k] + " Mute");
        table.parameters[k + 3] = apvts.getParameter(std::string("Mode ") + letters[k] + " Solo");
    }
    return table;
}

bool isModeSilenced(const MuteSoloTable& table, std::uint64_t mode)
{
    const auto on = [](const juce::RangedAudioParameter* p) { return p != nullptr && p->getValue() > 0.5f; };
    if (mode > 2)
        return false;
    const bool anySolo = on(table.parameters[3]) || on(table.parameters[4]) || on(table.parameters[5]);
    return on(table.parameters[mode]) || (anySolo && !on(table.parameters[mode + 3]));
}
