/*
 * Advances the pad's phase on each draw from the clock time elapsed since the last draw. With no
 * clock the time stays 0.
 */
#include "ui/editor/mode/pads/PhasePadComponent.h"

#include "ui/framework/MasterClockInterface.h"

#include <algorithm>
#include <cmath>

PhasePadComponent::PhasePadComponent(UIContext& c) : CharacterPadBase(c) {}

float PhasePadComponent::advancePhase(float phase, float elapsed, float x, float rateMinimum, float rateMaximum)
{
    // The clamp keeps a pause or a backward clock step from jumping the phase. For example, phase
    // 0.9 at rate 2 over 0.1 s gives 1.1, which wraps to 0.1.
    const float dt = std::clamp(elapsed, 0.0f, 0.1f);
    const float rate = rateMinimum + (rateMaximum - rateMinimum) * x;
    const float p = phase + rate * dt;
    return p - std::floor(p);
}

void PhasePadComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    CharacterPadBase::setUniforms(shader);
    const auto& state = drawState();
    const float now = state.clock != nullptr ? state.clock->getTime() : 0.0f;
    phase = advancePhase(phase, now - lastClockTime, normalisedX, rateMinimum, rateMaximum);
    lastClockTime = now;
    shader.setUniform("u_phase", phase);
}
