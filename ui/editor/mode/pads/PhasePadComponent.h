#pragma once

#include "ui/editor/mode/pads/CharacterPadBase.h"

// A pad whose picture moves at the rate on its x axis (flanger, chorus, flutter): each frame it advances a phase
// in cycles by the rate times the clock's time since the last frame (at most 0.1 s) and sends it as `u_phase`.
class PhasePadComponent : public CharacterPadBase
{
public:
    explicit PhasePadComponent(UIContext& context);

    void setUniforms(juce::OpenGLShaderProgram& shader) override;

    // The phase after `elapsed` seconds at the rate that x gives over the range; in 0..1.
    static float advancePhase(float phase, float elapsed, float x, float rateMinimum, float rateMaximum);

    // Set before the context is attached.
    float rateMinimum = 0.0f;
    float rateMaximum = 0.0f;

    // Render thread only.
    float phase = 0.0f;
    float lastClockTime = 0.0f;
};
