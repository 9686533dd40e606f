#pragma once

#include "ui/framework/ButtonComponent.h"

#include <functional>

class BypassButtonComponent : public ButtonComponent
{
public:
    explicit BypassButtonComponent(UIContext& context);
    void onBypassChanged();

    std::function<void(bool)> bypassLookHook;
};
