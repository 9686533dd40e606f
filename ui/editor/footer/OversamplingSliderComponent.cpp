#include "ui/editor/footer/OversamplingSliderComponent.h"

OversamplingSliderComponent::OversamplingSliderComponent(UIContext& services) : SliderComponent(services) {}
