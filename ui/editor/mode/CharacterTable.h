#pragma once

#include "processor/parameters/ModeParameterTable.h"
#include "processor/settings/ExplanationConfig.h"
#include "processor/settings/PluginConfig.h"
#include "ui/editor/mode/pads/CharacterPadBase.h"
#include "ui/framework/programs/ShaderProgramSource.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

struct UIContext;

// What the editor needs of one delay character: its pad and the program the pad draws with, the two parameters on
// the pad's axes and their tooltip words, its mix parameter, its explanation, whether it holds the time sliders off
// short delays, and what the pad's picture takes from the plug-in configuration. The mode panel makes every
// character control from this table in its order (the order of the character parameter's choices), and the
// editor's program library takes the pads' programs from it.
struct CharacterEntry
{
    std::unique_ptr<CharacterPadBase> (*makePad)(UIContext&);
    ProgramSourceFunction program;
    ModeParameterId x, y, mix;
    const char* xLabel;
    const char* yLabel;
    std::string ModeExplanationConfig::*explanation;
    bool greysShortDelays;
    void (*configurePad)(CharacterPadBase&, const ModeConfig&);
};

inline constexpr std::size_t numCharacters = 10;

const std::array<CharacterEntry, numCharacters>& characterTable();
