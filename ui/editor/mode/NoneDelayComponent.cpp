/*
 * A panel with no parameter of its own that forwards a right-button press to its owner's
 * rightClickAction, shows a fixed tooltip naming that action, and passes its background colour to
 * its shader.
 */
#include "ui/editor/mode/NoneDelayComponent.h"

#include "ui/framework/text/ControlLabel.h"

NoneDelayComponent::NoneDelayComponent(UIContext& c) : BaseComponent(c, {})
{
    setShaderName("noneDelayShader");
    useHandCursor = true;
    setTooltipPlacement(0, 1.0f, 1.0f, 0.0f, 0.2f);
    setHoverTooltipFunction(
        [this]
        {
            auto info = fixedTooltip("No Delay");
            info->rmbAction = L"Toggle delay type";
            return info;
        });
}

NoneDelayComponent::~NoneDelayComponent()
{
    rightClickAction = nullptr;
}

void NoneDelayComponent::onMouseDown(const MouseEventInfo& event)
{
    // Left presses do nothing, and a right press is ignored while no action is set.
    if (event.rightButton && rightClickAction)
        rightClickAction();
}

void NoneDelayComponent::setUniforms(juce::OpenGLShaderProgram& shader)
{
    const Color b = backgroundColor;
    shader.setUniform("u_colorBackground", b.red, b.green, b.blue, b.alpha);
}
