/*
 * Turns the cycle button into a phase selector whose icon colour and tooltip follow the current
 * state. The constructor sends every state change to updateStateColour and every hover to
 * stateTooltip. resized replays the current state so the colour is set again after each layout.
 * setUniforms passes only the background colour to the shader, as u_color_bg.
 */
#include "ui/editor/footer/PhaseButtonComponent.h"

#include "ui/framework/text/ControlLabel.h"

#include <algorithm>

PhaseButtonComponent::PhaseButtonComponent(UIContext& c) : CycleButtonComponent(c)
{
    setShaderName("phase_icon");
    setOnStateChange([this](int) { updateStateColour(); });
    setHoverTooltipFunction([this] { return stateTooltip(); });
    setName("button_phase");
}

void PhaseButtonComponent::updateStateColour()
{
    if (stateColours.empty())
        return;
    // A negative state is clamped to 0, and a state past the end of stateColours falls back to the
    // first colour; for example, state 3 with three colours uses stateColours[0].
    const auto current = static_cast<size_t>(std::max(0, state.load()));
    componentColor = current < stateColours.size() ? stateColours[current] : stateColours[0];
    publishRenderState();
}

std::unique_ptr<TooltipInfo> PhaseButtonComponent::stateTooltip()
{
    // A state with no entry in the map still gets a tooltip, built from an empty string.
    const auto found = stateTooltips.find(state);
    return fixedTooltip(found != stateTooltips.end() ? found->second : std::string());
}

void PhaseButtonComponent::resized()
{
    onStateChange(state);
    updateVertices();
}

void PhaseButtonComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    const auto background = backgroundColour.get();
    shader.setUniform("u_color_bg", background.red, background.green, background.blue, background.alpha);
}

void PhaseButtonComponent::renderOpenGL()
{
    BaseComponent::renderOpenGL();
}
