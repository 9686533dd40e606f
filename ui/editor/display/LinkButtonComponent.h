/*
 * Declares a button that adds only a context-taking constructor to its base.
 */
#pragma once

#include "ui/framework/ButtonComponent.h"

class LinkButtonComponent : public ButtonComponent
{
public:
    explicit LinkButtonComponent(UIContext& context);
};
