#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

#include <algorithm>
#include <cmath>

// The pitch shift pad: formant on x, semitones on y, both in whole steps unless Shift is held.
class PitchShiftPadComponent : public CharacterPadBase
{
public:
    explicit PitchShiftPadComponent(UIContext& c) : CharacterPadBase(c) { setShaderName("pitch_shift_shader"); }

    float filterValue(juce::RangedAudioParameter* parameter, float value) override
    {
        if (juce::ModifierKeys::currentModifiers.isShiftDown() || parameter == nullptr)
            return value;
        const auto& range = parameter->getNormalisableRange();
        return std::clamp(std::round(value), std::min(range.start, range.end), std::max(range.start, range.end));
    }
};
