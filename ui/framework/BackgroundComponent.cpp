/*
 * A flat panel that gives no glow (bloom factor 0) and is drawn by "flat_color".
 */
#include "ui/framework/BackgroundComponent.h"

BackgroundComponent::BackgroundComponent(UIContext& c) : BaseComponent(c, {})
{
    bloomFactor = 0.0f;
    setShaderName("flat_color");
}
