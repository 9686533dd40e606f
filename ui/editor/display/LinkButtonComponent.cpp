#include "ui/editor/display/LinkButtonComponent.h"

LinkButtonComponent::LinkButtonComponent(UIContext& c) : ButtonComponent(c)
{
    setShaderName("linkIconShader");
    onStateChange = [this] { updateStateColour(); };
}

void LinkButtonComponent::updateStateColour()
{
    componentColor = currentValue >= 0.5f ? labelColorOn.get() : labelColorOff.get();
    publishRenderState();
}

void LinkButtonComponent::resized()
{
    updateStateColour();
    updateVertices();
}
