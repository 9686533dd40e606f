#include "ui/editor/mode/ModeBandpassComponent.h"

ModeBandpassComponent::ModeBandpassComponent(UIContext& services) : BaseComponent(services, {}) {}
