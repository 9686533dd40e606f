/*
 * Routes each state change of the bypass button to the optional look hook, passing on whether the
 * value is at least 0.5.
 */
#include "ui/editor/footer/BypassButtonComponent.h"

BypassButtonComponent::BypassButtonComponent(UIContext& services) : ButtonComponent(services)
{
    onStateChange = [this] { onBypassChanged(); };
    dimWhenBypassed = false;
    setName("button_bypass");
}

void BypassButtonComponent::onBypassChanged()
{
    if (bypassLookHook)
        bypassLookHook(currentValue >= 0.5f);
}
