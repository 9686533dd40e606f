#include "ui/editor/footer/MixSliderComponent.h"

MixSliderComponent::MixSliderComponent(UIContext& services) : SliderComponent(services) {}
