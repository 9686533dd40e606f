#include "ui/editor/keytracking/NumberSliderComponent.h"

NumberSliderComponent::NumberSliderComponent(UIContext& services) : SliderComponent(services)
{
    componentColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    sensitivity = 0.125f;
    dragMode = 1;
}
