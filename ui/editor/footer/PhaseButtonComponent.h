#pragma once

#include "ui/framework/CycleButtonComponent.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The three-state button of "Phase" (no flip, flip before the mix, flip after it): a slashed circle
// ("phase_icon") in one colour per state, with one tooltip text per state. It draws no label.
class PhaseButtonComponent : public CycleButtonComponent
{
public:
    explicit PhaseButtonComponent(UIContext& context);

    void resized() override;
    void setUniforms(juce::OpenGLShaderProgram& shader) override;
    void renderOpenGL() override;

    // The icon takes the colour of the current state. Message thread.
    void updateStateColour();
    std::unique_ptr<TooltipInfo> stateTooltip();

    // Message thread only: the colours reach the render thread as the control's colour.
    std::vector<Color> stateColours;
    std::map<int, std::string> stateTooltips{ { 0, "No Phase Flip" },
                                              { 1, "Pre Phase Flip" },
                                              { 2, "Post Phase Flip" } };
};
