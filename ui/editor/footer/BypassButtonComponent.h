#pragma once

#include "ui/framework/ButtonComponent.h"

#include <functional>

// The footer's bypass button. It never turns grey itself; every change of the bypass is handed to the look hook
// that the top level installs (greying the gain strips and the footer's sliders).
class BypassButtonComponent : public ButtonComponent
{
public:
    explicit BypassButtonComponent(UIContext& context);

    // The state hook: calls the look hook with whether the bypass is on. Message thread.
    void onBypassChanged();

    std::function<void(bool)> bypassLookHook;
};
