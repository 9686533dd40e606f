#pragma once

#include "processor/parameters/APVTSInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>
#include <string>

// The parameter a control of the editor binds to or follows. A processor without it is a fault of the build, not a
// state to draw around: it throws std::invalid_argument "the editor binds to no parameter '<id>'", which leaves
// the editor unbuilt.
inline juce::RangedAudioParameter& requireParameter(const APVTSInterface& apvts, const std::string& id)
{
    auto* parameter = apvts.getParameter(id);
    if (parameter == nullptr)
        throw std::invalid_argument("the editor binds to no parameter '" + id + "'");
    return *parameter;
}
